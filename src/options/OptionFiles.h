// The option files that GameOptionManager::load reads, for the manager and for tools that
// check them the way it reads them.
#pragma once

#include <string>
#include <vector>

namespace game {

extern const char* const userOptionsFile;      // "config/options.txt", below the user-file root
extern const char* const defaultOptionsFile;   // "data/misc/default_game_options.txt"
extern const char* const lockedOptionsFile;    // "data/misc/locked_game_options.txt"
extern const char* const developerOptionsFile; // "config/dev/dev_options.txt"

// True when the developer file exists on disk in the current directory: only then does load
// read it (a copy inside the data packages does not count).
bool developerOptionsFileCounts();

// The paths load reads in the current directory, in this order: the user's file (through
// getUserFilePath), the defaults, the locked file, and the developer file when it counts.
std::vector<std::string> optionFilesToRead();

} // namespace game
