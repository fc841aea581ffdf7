// GameLocaleManager: the launcher's banks and their languages, the process-wide instance and
// the GUI text lookup.
#include "locale/GameLocaleManager.h"

#include "options/OptionAccess.h"
#include "support/Logger.h"

#include <cstring>
#include <exception>
#include <memory>

namespace game {

namespace {

std::unique_ptr<GameLocaleManager>& instance()
{
    static std::unique_ptr<GameLocaleManager> manager;
    return manager;
}

} // namespace

GameLocaleManager::GameLocaleManager()
{
    try {
        loadInitFile("data/locale/locales.txt");
        setBank(BANK_GUI, getOptionInt(menuLanguageOptionId), "Gui");
        setBank(BANK_SUBTITLES, getOptionInt(subtitleLanguageOptionId), "Subtitles");
        setBank(BANK_SPEECH, getOptionInt(speechLanguageOptionId), "Speech");
        loadResources();
    } catch (const std::exception&) {
        util::Logger::getInstance().error(
            "GameLocaleManager::GameLocaleManager - Out of memory, texts are incomplete.");
    }
}

GameLocaleManager::~GameLocaleManager() = default;

int GameLocaleManager::getBankIndex(const char* bankName)
{
    return bankIndexOf(bankName);
}

const char* GameLocaleManager::bankNameOf(int bank)
{
    switch (bank) {
    case BANK_GUI: return "Gui";
    case BANK_SPEECH: return "Speech";
    case BANK_SUBTITLES: return "Subtitles";
    default: return nullptr;
    }
}

int GameLocaleManager::bankIndexOf(const char* bankName)
{
    if (bankName == nullptr)
        return -1;
    if (std::strcmp(bankName, "Gui") == 0)
        return BANK_GUI;
    if (std::strcmp(bankName, "Speech") == 0)
        return BANK_SPEECH;
    if (std::strcmp(bankName, "Subtitles") == 0)
        return BANK_SUBTITLES;
    return -1;
}

GameLocaleManager* getLocaleManager()
{
    std::unique_ptr<GameLocaleManager>& manager = instance();
    if (manager)
        return manager.get();
    manager = std::make_unique<GameLocaleManager>();
    util::Logger& log = util::Logger::getInstance();
    if (manager->getResource(BANK_GUI) == nullptr)
        log.error("Failed to load locale resource BANK_GUI");
    if (manager->getResource(BANK_SPEECH) == nullptr)
        log.error("Failed to load locale resource BANK_SPEECH");
    if (manager->getResource(BANK_SUBTITLES) == nullptr)
        log.error("Failed to load locale resource BANK_SUBTITLES");
    return manager.get();
}

void destroyLocaleManagerForTesting()
{
    instance().reset();
}

const char* getGuiText(const char* key)
{
    return getLocaleManager()->getLocaleText(BANK_GUI, key);
}

} // namespace game
