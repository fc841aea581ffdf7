// Texts of option values as the option code converts them: whether a text is a value of an
// option's type, and the value that applying or comparing it uses.
#pragma once

#include "options/OptionDefinition.h"

#include <string>

namespace tarnwick::check {

// A converted value; only the field of the type (1 bool, 2 int, 3 float, 4 text) counts.
struct OptionValue {
    int type = 1;
    bool boolValue = false;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string textValue;
};

// The type number GameOption::getType gives the row: b 1, i 2, f 3, s 4, anything else 1.
int optionType(const game::OptionDefinition& row);
// What applying text to the option sets: the strict conversion, or false / 0 / 0.0 when it
// fails (as GameOptionManager::applyValues does, but without logging).
OptionValue optionValueOf(const game::OptionDefinition& row, const std::string& text);
// Equal as GameOptionManager::valuesMatch compares: floats within 0.00001.
bool sameOptionValue(const OptionValue& a, const OptionValue& b);
// The value as the saved option file writes it ("1", "50", "0.500000", the text).
std::string describeOptionValue(const OptionValue& value);
// True when text is a value of the option's type: a text option takes any text; others need
// the strict conversion to succeed. allowFloatSuffix accepts a trailing "f" on float texts,
// which the option files' lenient reading ignores.
bool convertsForOption(const game::OptionDefinition& row, const std::string& text, bool allowFloatSuffix);
// "a bool (0 or 1)", "an integer", "a number".
std::string optionTypeName(const game::OptionDefinition& row);

} // namespace tarnwick::check
