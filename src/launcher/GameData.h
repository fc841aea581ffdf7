// What the start-up sequence prepares before any window exists: the packages through which the
// launcher reads its game data, and the game options loaded in the base and the mod directory.
#pragma once

#include "filesystem/IFilePackage.h"

#include <memory>
#include <string>
#include <vector>

namespace tarnwick::launcher {

// One package as mountGameData registered it.
struct MountedPackage {
    std::string name; // "" for the game directory, else the archive's file name ("data1.vdz")
    int priority;
    std::shared_ptr<filesystem::IFilePackage> package;
    bool opened = true; // false for an archive that could not be opened (it serves nothing)
};

// Registers the game directory (the current directory, priority 999) and "data1.vdz" to
// "data4.vdz" (priorities 1 to 4, opened relative to the current directory) with
// FilePackageManager::getInstance(): loose files override every archive, a higher-numbered
// archive overrides a lower one. Returns them in the order in which a lookup asks them, each
// with whether it opened (a missing archive does not; the game directory always does).
std::vector<MountedPackage> mountGameData();

// After mountGameData: true when the mounted packages hold the locale list
// ("data/locale/locales.txt") or the launcher configuration ("data/misc/launcher_conf.txt"),
// loose or packed. Without either the directory is no game's, and the launcher refuses to
// start there.
bool findGameData();

// The options part of the start-up sequence, after mountGameData: loads the options in the
// current (base) directory and keeps the three language options; releases that manager with
// releaseFirstPass (the launcher passes GameOptionManager::destroyInstance, which saves the
// base directory's option file) and then the value store; enters the active mod's folder (a
// folder that cannot be entered deactivates the mod); loads the options again and writes the
// three languages back.
void loadOptionsAsAtStart(void (*releaseFirstPass)());

} // namespace tarnwick::launcher
