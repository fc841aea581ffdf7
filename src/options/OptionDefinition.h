// One row of the built-in option definition table, and lookups into the table.
// The table has OPTION_COUNT rows (id = row index) followed by a terminator row of "***".
#pragma once

#include <string>

namespace game {

// Six static texts. "-" is the no-value mark in defaultValue, maximum and step.
struct OptionDefinition {
    const char* name;         // key in the option files; unique, case-sensitive
    const char* typeCode;     // b/i/f/s, then flag letters; a final '+' marks a saved option
    const char* category;     // group that holds the option in every option file
    const char* defaultValue; // used when no option file gives a value
    const char* maximum;      // upper bound when cycling
    const char* step;         // increment when cycling
};

constexpr int OPTION_COUNT = 570;

// The whole table, OPTION_COUNT rows and then the terminator row. Row 34's default is the
// user-file path of "config/keybinds.txt", computed once when the program starts.
const OptionDefinition* getOptionDefinitions();

// The row with this id, or nullptr for an id outside 0 to OPTION_COUNT - 1.
const OptionDefinition* getOptionDefinition(int id);

// Id of the first row whose name equals name exactly (case-sensitive), or -1 when none does.
int findOptionId(const std::string& name);

} // namespace game
