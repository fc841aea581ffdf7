// The option files that GameOptionManager::load reads and their precedence: one table says
// which files there are, in which order they are read and which of them wins for an option.
#pragma once

#include "options/OptionDefinition.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace tarnwick::editor {
class Parser;
}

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

// What the option files give one option: the text of the file that wins (null when the option
// takes its table default), and whether that file locks it (makes it read-only).
struct ChosenValue {
    const std::string* text;
    bool locks;
};

// The option files of the current directory as load reads them, to choose each option's value
// by their precedence: the developer file (when it counts), the locked file (its values lock
// the option), the player's file, the defaults file; the first that names an option gives its
// value.
class OptionFileSet {
public:
    // Reads the files through the process-wide packages, in the order of optionFilesToRead.
    // Each goes through the size limit of text files, so an oversized one reads as missing.
    // reportUnusedKeys: each file reports the keys that nothing read when the set is destroyed.
    // withUserFile false: the player's file is read but counts as empty, so the values are
    // those the options would load without it.
    OptionFileSet(bool reportUnusedKeys, bool withUserFile);
    ~OptionFileSet();
    OptionFileSet(const OptionFileSet&) = delete;
    OptionFileSet& operator=(const OptionFileSet&) = delete;

    // The value the files give the option of row. The keys of the option in the files below
    // the winner count as read. An option that no file names takes its table default (text
    // null), except in the "Cheats" and "Reserved" groups, whose options load the zero value of
    // their type (the empty text).
    ChosenValue choose(const OptionDefinition& row) const;

private:
    static constexpr std::size_t kFileCount = 4;
    // In the order of optionFilesToRead; null for a file left out.
    std::array<std::unique_ptr<tarnwick::editor::Parser>, kFileCount> files;
    std::unique_ptr<tarnwick::editor::Parser> empty;
};

} // namespace game
