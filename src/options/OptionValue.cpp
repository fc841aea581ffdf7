// Option types and values: implements OptionValue.h.
#include "options/OptionValue.h"

#include "options/IScriptVariable.h"
#include "options/OptionDefinition.h"
#include "parser/StringConversion.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace game {

namespace {

// The C library's strtod as it reads in the "C" locale, whatever locale the process has
// installed: option files always hold a '.', but strtod follows the C library's decimal point,
// which a program that installs a named global locale changes (to ',' for example).
double strtodClassic(const char* text)
{
    // Under the "C" locale the point is "." and strtod reads the text as it is; the rewrite below
    // runs only when another point is installed.
    const char* point = std::localeconv()->decimal_point;
    if (point == nullptr || point[0] == '\0' || std::strcmp(point, ".") == 0)
        return std::strtod(text, nullptr);
    // In the "C" locale the number ends at the installed decimal point, and its '.' is the one
    // the installed locale spells differently.
    std::string copy(text);
    // The "C" locale stops the number at the installed point's first character, so the copy is cut
    // there: with ',' installed, "1,5" becomes "1". When that character is absent, find gives npos
    // and the copy stays whole.
    copy.resize(std::min(copy.size(), copy.find(point[0])));
    // The first '.' becomes the installed point, which strtod now treats as decimal: "0.5" turns
    // into "0,5" and reads as 0.5.
    const std::size_t dot = copy.find('.');
    if (dot != std::string::npos)
        copy.replace(dot, 1, point);
    return std::strtod(copy.c_str(), nullptr);
}

} // namespace

bool isNoValue(const char* text) { return text[0] == '-' && text[1] == '\0'; }

int lenientInt(const char* text)
{
    errno = 0;
    // strtol reads leading digits as atoi does: "2.9" gives 2 and text without digits gives 0. On
    // overflow it returns LONG_MAX or LONG_MIN, which the clamps below bring into the int range.
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

float lenientFloat(const char* text)
{
    const double value = strtodClassic(text);
    // Doubles beyond the float range clamp to the largest finite float before narrowing: "1e39"
    // gives FLT_MAX.
    if (value > FLT_MAX)
        return FLT_MAX;
    if (value < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(value);
}

OptionValue OptionValue::fromOptionFile(const OptionDefinition& row, const std::string* fileText)
{
    OptionValue value;
    value.type = optionTypeOf(&row);
    const char* text = fileText ? fileText->c_str() : nullptr;
    switch (value.type) {
    case OptionType::boolean:
        // File text counts as true only when its leading integer is exactly 1, so "1" and "01" are
        // true while "2" and "true" are false.
        value.boolValue = text ? lenientInt(text) == 1 : util::parseDecimalInt(row.defaultValue) == 1;
        break;
    case OptionType::integer: value.intValue = text ? lenientInt(text) : util::parseDecimalInt(row.defaultValue); break;
    // A float default goes through the same lenient reading as file text, whereas bool and int
    // defaults use util::parseDecimalInt.
    case OptionType::floating: value.floatValue = lenientFloat(text ? text : row.defaultValue); break;
    case OptionType::text: {
        const char* chosen = text ? text : row.defaultValue;
        // A "-" from the file and a "-" from the table both give the empty text.
        value.textValue = isNoValue(chosen) ? "" : chosen;
        break;
    }
    }
    return value;
}

OptionValue OptionValue::parse(OptionType type, const std::string& text)
{
    OptionValue value;
    value.type = type;
    switch (type) {
    case OptionType::boolean: value.boolValue = util::convertFromString(text, false); break;
    case OptionType::integer: value.intValue = util::convertFromString(text, 0); break;
    case OptionType::floating: value.floatValue = util::convertFromString(text, 0.0f); break;
    case OptionType::text: value.textValue = text; break;
    }
    return value;
}

bool OptionValue::converts(OptionType type, const std::string& text)
{
    switch (type) {
    case OptionType::boolean: {
        bool value = false;
        return util::tryConvertFromString(text, value);
    }
    case OptionType::integer: {
        int value = 0;
        return util::tryConvertFromString(text, value);
    }
    case OptionType::floating: {
        float value = 0.0f;
        return util::tryConvertFromString(text, value);
    }
    case OptionType::text: return true;
    }
    // Reached only for a type value outside the four enumerators.
    return true;
}

OptionValue OptionValue::of(const IScriptVariable& option)
{
    OptionValue value;
    value.type = option.getType();
    switch (value.type) {
    case OptionType::boolean: value.boolValue = option.getBoolean(); break;
    case OptionType::integer: value.intValue = option.getInt(); break;
    case OptionType::floating: value.floatValue = option.getFloat(); break;
    case OptionType::text: {
        const char* text = option.getString();
        value.textValue = text != nullptr ? text : "";
        break;
    }
    }
    return value;
}

bool OptionValue::matches(const OptionValue& other) const
{
    // Values of different types never match, even when the fields agree: a bool true and an int 1
    // differ.
    if (type != other.type)
        return false;
    switch (type) {
    case OptionType::boolean: return boolValue == other.boolValue;
    case OptionType::integer: return intValue == other.intValue;
    // The tolerance is absolute: 1.0 and 1.000009 match, 1.0 and 1.00002 do not.
    case OptionType::floating: return std::fabs(floatValue - other.floatValue) < 0.00001;
    case OptionType::text: return textValue == other.textValue;
    }
    return false;
}

std::string OptionValue::format() const
{
    switch (type) {
    case OptionType::boolean: return util::convertToString(boolValue);
    case OptionType::integer: return util::convertToString(intValue);
    case OptionType::floating: return util::convertToString(floatValue);
    case OptionType::text: return textValue;
    }
    return std::string();
}

// Only the setter of the value's own type is called; the other fields are ignored.
void OptionValue::applyTo(IScriptVariable& option) const
{
    switch (type) {
    case OptionType::boolean: option.setBoolean(boolValue); break;
    case OptionType::integer: option.setInt(intValue); break;
    case OptionType::floating: option.setFloat(floatValue); break;
    case OptionType::text: option.setString(textValue.c_str()); break;
    }
}

} // namespace game
