// The checker of a game directory for modders: runs the launcher's own start-up code on the
// directory (packages, options, mods, texts, settings) and reports what the launcher would do
// wrong or never use.
#pragma once

#include "check/Findings.h"

#include <string>
#include <vector>

namespace tarnwick::check {

struct CheckRequest {
    enum class Mods {
        activeFile, // the mod that "mods/active.txt" names, as the launcher would start
        one,        // modFolder as the active mod
        all,        // without a mod, as "mods/active.txt" has it when that differs, then each
                    // installed mod as the active one
        none,       // without a mod
    };
    std::string gameDirectory = ".";
    Mods mods = Mods::all;
    std::string modFolder;
};

struct CheckReport {
    bool ran = false;      // false: the check could not run (see failure)
    std::string failure;
    std::vector<Finding> findings; // each with the findings folded into it
    int errors = 0;                // findings of each severity, folded ones not counted
    int warnings = 0;
    int modsInstalled = 0; // distinct mod folders
    int modsChecked = 0;   // of them, checked as the active mod
    bool gameDataFound = true; // false: the one finding is no-game-data
};

// Checks the game directory. Uses the process-wide launcher objects (file package manager,
// option manager and store, mod manager, logger) and leaves them reset, and returns to the
// working directory it was called in. Writes nothing into the game directory.
CheckReport checkGameDirectory(const CheckRequest& request);

} // namespace tarnwick::check
