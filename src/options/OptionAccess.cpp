// Reading and writing options by id: implements OptionAccess.h.
#include "options/OptionAccess.h"

#include "options/GameOption.h"
#include "options/GameOptionManager.h"

namespace game {

// The first call creates the manager if none exists; before load, getOption returns nullptr, so
// this gives 0.
int getOptionInt(int id)
{
    GameOption* option = GameOptionManager::getInstance().getOption(id);
    return option != nullptr ? option->getInt() : 0;
}

void setOptionInt(int id, int value)
{
    // GameOption::setInt goes through the manager, so a read-only option logs its warning and
    // keeps its value.
    if (GameOption* option = GameOptionManager::getInstance().getOption(id))
        option->setInt(value);
}

bool isOptionReadOnly(int id)
{
    GameOption* option = GameOptionManager::getInstance().getOption(id);
    return option != nullptr && option->isReadOnly();
}

} // namespace game
