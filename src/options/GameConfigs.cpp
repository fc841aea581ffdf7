// GameConfigs: the option value store (bodies follow).
#include "options/GameConfigs.h"

namespace game {
GameConfigs& GameConfigs::getInstance() { static GameConfigs* s = new GameConfigs; return *s; }
void GameConfigs::destroyInstance() {}
GameConfigs::GameConfigs() = default;
GameConfigs::~GameConfigs() = default;
void GameConfigs::addBoolean(const char*, bool, int) {}
void GameConfigs::addInt(const char*, int, int) {}
void GameConfigs::addFloat(const char*, float, int) {}
void GameConfigs::addString(const char*, const char*, int) {}
bool GameConfigs::getBoolean(int) const { return false; }
int GameConfigs::getInt(int) const { return 0; }
float GameConfigs::getFloat(int) const { return 0.0f; }
const char* GameConfigs::getString(int) const { return nullptr; }
void GameConfigs::setBoolean(int, bool) {}
void GameConfigs::setInt(int, int) {}
void GameConfigs::setFloat(int, float) {}
void GameConfigs::setString(int, const char*) {}
ConfEntry* GameConfigs::findSlot(int, const char*) const { return nullptr; }
ConfEntry& GameConfigs::prepareEntry(const char*, const char*) { static ConfEntry e; return e; }
} // namespace game
