// The type of a game option as its table row gives it.
#pragma once

namespace game {

struct OptionDefinition;

enum class OptionType { boolean, integer, floating, text };

// From the first letter of the row's type code: b bool, i integer, f float, s text, anything
// else (and a null row) bool.
OptionType optionTypeOf(const OptionDefinition* row);
// "bool", "int", "float", "text".
const char* optionTypeName(OptionType type);
// True when the row's type code ends in '+': GameOptionManager::save writes the option to the
// player's option file. False for a null row.
bool isSavedOption(const OptionDefinition* row);

} // namespace game
