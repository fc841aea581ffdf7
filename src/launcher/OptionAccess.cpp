// Reading and writing options by id: implements OptionAccess.h.
#include "launcher/OptionAccess.h"

#include "options/GameOption.h"
#include "options/GameOptionManager.h"

namespace tarnwick::launcher {

// An id with no option reads as 0, so it cannot be told apart from a stored 0.
int getOptionInt(int id)
{
    game::GameOption* option = game::GameOptionManager::getInstance().getOption(id);
    return option != nullptr ? option->getInt() : 0;
}

// An id with no option is ignored.
void setOptionInt(int id, int value)
{
    if (game::GameOption* option = game::GameOptionManager::getInstance().getOption(id))
        option->setInt(value);
}

// An id with no option counts as writable, so the result is false.
bool isOptionReadOnly(int id)
{
    game::GameOption* option = game::GameOptionManager::getInstance().getOption(id);
    return option != nullptr && option->isReadOnly();
}

} // namespace tarnwick::launcher
