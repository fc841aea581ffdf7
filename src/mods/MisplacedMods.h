// Mods installed the wrong way (ModManager::getMisplacedMods): what is wrong with each and what
// to do, for the launcher's log and the checker, and the launch dialog's line about them.
#pragma once

#include "mods/ModManager.h"

#include <functional>
#include <string>
#include <vector>

namespace game {

// What is wrong with entry and how to fix it, in English, without the entry's path: for a mod
// one folder too deep "the mod is one folder too deep: move "<inner>" up into mods/ ...".
std::string misplacedModAdvice(const ModManager::MisplacedMod& entry);

// The locale keys of the launch dialog's line, each with its English text (used when the GUI
// bank lacks the key). "<entry>" stands for the entry's name, "<count>" for a number.
struct MisplacedModsText {
    const char* key;
    const char* english;
};
extern const MisplacedModsText misplacedModsTexts[6];

// The launch dialog's line about misplaced mods: the first entry with what is wrong with it,
// then how many more there are, and that the log names them all ("irontrial.zip in the mods
// folder is not unpacked; 2 more entries are not mods, see launcher.log"; for a single entry
// "...; see launcher.log"). text gives the text
// of a key of misplacedModsTexts (its English text when the key is missing). Empty for no
// entries.
std::string misplacedModsLine(const std::vector<ModManager::MisplacedMod>& entries,
                              const std::function<std::string(const MisplacedModsText&)>& text);

// Writes every misplaced mod of the mod manager with its fix into the process-wide log, as
// warnings (the log's level is raised for them alone, so they are written whatever the level).
// Called before the working directory leaves the base directory, where the log file lies.
void logMisplacedMods(const ModManager& mods);

} // namespace game
