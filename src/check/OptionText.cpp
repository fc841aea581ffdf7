// Texts of option values: implements OptionText.h.
#include "check/OptionText.h"

#include "parser/StringConversion.h"

#include <cmath>

namespace tarnwick::check {

// The numbers returned here match the values of OptionValue::type that the switches below use.
int optionType(const game::OptionDefinition& row)
{
    switch (row.typeCode[0]) {
    case 'i': return 2;
    case 'f': return 3;
    case 's': return 4;
    default: return 1;
    }
}

OptionValue optionValueOf(const game::OptionDefinition& row, const std::string& text)
{
    OptionValue value;
    value.type = optionType(row);
    // Only the field of the value's type is set. The other fields keep their defaults.
    switch (value.type) {
    case 1:
        // On failure the field is set explicitly, whatever the conversion left in it.
        if (!util::tryConvertFromString(text, value.boolValue))
            value.boolValue = false;
        break;
    case 2:
        if (!util::tryConvertFromString(text, value.intValue))
            value.intValue = 0;
        break;
    case 3:
        if (!util::tryConvertFromString(text, value.floatValue))
            value.floatValue = 0.0f;
        break;
    default:
        value.textValue = text;
        break;
    }
    return value;
}

bool sameOptionValue(const OptionValue& a, const OptionValue& b)
{
    // Values of different types never match, even a bool true and an int 1.
    if (a.type != b.type)
        return false;
    switch (a.type) {
    case 1: return a.boolValue == b.boolValue;
    case 2: return a.intValue == b.intValue;
    // Example: 0.5 and 0.500004 match, but 0.5 and 0.50002 do not.
    case 3: return std::fabs(a.floatValue - b.floatValue) < 0.00001f;
    default: return a.textValue == b.textValue;
    }
}

std::string describeOptionValue(const OptionValue& value)
{
    switch (value.type) {
    case 1: return util::convertToString(value.boolValue);
    case 2: return util::convertToString(value.intValue);
    case 3: return util::convertToString(value.floatValue);
    default: return value.textValue;
    }
}

bool convertsForOption(const game::OptionDefinition& row, const std::string& text, bool allowFloatSuffix)
{
    switch (optionType(row)) {
    // Each case converts into a local that is thrown away; only whether the conversion succeeds
    // matters.
    case 1: {
        bool value = false;
        return util::tryConvertFromString(text, value);
    }
    case 2: {
        int value = 0;
        return util::tryConvertFromString(text, value);
    }
    case 3: {
        float value = 0.0f;
        if (util::tryConvertFromString(text, value))
            return true;
        // The same suffix rule as convertsForType: one trailing "f" or "F" is dropped, and a bare
        // "f" is refused.
        return allowFloatSuffix && text.size() > 1 && (text.back() == 'f' || text.back() == 'F') &&
               util::tryConvertFromString(text.substr(0, text.size() - 1), value);
    }
    default:
        // A text option takes any text, including an empty one.
        return true;
    }
}

std::string optionTypeName(const game::OptionDefinition& row)
{
    switch (optionType(row)) {
    case 1: return "a bool (0 or 1)";
    case 2: return "an integer";
    case 3: return "a number";
    default: return "a text";
    }
}

} // namespace tarnwick::check
