// The launcher's access to its GUI texts: implements GuiText.h over the game's locale manager.
#include "launcher/GuiText.h"

#include "locale/GameLocaleManager.h"

namespace tarnwick::launcher {

std::string getGuiText(const std::string& key)
{
    const char* text = game::getGuiText(key.c_str());
    return text != nullptr ? std::string(text) : std::string(localizationMissing);
}

bool hasGuiText(const std::string& key)
{
    return game::getLocaleManager()->hasText(game::BANK_GUI, key.c_str());
}

} // namespace tarnwick::launcher
