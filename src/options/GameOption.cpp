// GameOption: every operation goes to the manager (table-driven operations, read-only checks)
// or to the value store, by the option's id.
#include "options/GameOption.h"

#include "options/GameConfigs.h"
#include "options/GameOptionManager.h"

namespace game {

// The manager is not owned and must outlive the option; no check is made here that id has an
// entry.
GameOption::GameOption(GameOptionManager* manager, int id) : manager(manager), id(id), readOnly(false) {}

OptionType GameOption::getType() const { return manager->getType(id); }

// The setters go to the manager by id and do not consult readOnly, so a read-only option still
// accepts them.
void GameOption::setInt(int value) { manager->setInt(id, value); }
void GameOption::setBoolean(bool value) { manager->setBoolean(id, value); }
void GameOption::setFloat(float value) { manager->setFloat(id, value); }
void GameOption::setString(const char* value) { manager->setString(id, value); }

// The getters read the value store directly by id; an id without an entry gives 0, false, 0.0 or
// nullptr after the store logs its warning.
int GameOption::getInt() const { return manager->getStore().getInt(id); }
bool GameOption::getBoolean() const { return manager->getStore().getBoolean(id); }
float GameOption::getFloat() const { return manager->getStore().getFloat(id); }
const char* GameOption::getString() const { return manager->getStore().getString(id); }

bool GameOption::isReadOnly() const { return readOnly; }

bool GameOption::isCyclable() const { return manager->isCyclable(id); }
void GameOption::cycleValue() { manager->cycleValue(id); }
void GameOption::resetToDefault() { manager->resetToDefault(id); }
int GameOption::getDefaultInt() const { return manager->getDefaultInt(id); }
float GameOption::getDefaultFloat() const { return manager->getDefaultFloat(id); }
bool GameOption::hasFlagA() const { return manager->hasFlagA(id); }

// The flag only ever turns on; nothing here clears it.
void GameOption::setReadOnly() { readOnly = true; }

} // namespace game
