// Option types and values: implements OptionValue.h.
#include "options/OptionValue.h"

#include "options/IScriptVariable.h"
#include "parser/StringConversion.h"

#include <cmath>

namespace game {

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
    if (type != other.type)
        return false;
    switch (type) {
    case OptionType::boolean: return boolValue == other.boolValue;
    case OptionType::integer: return intValue == other.intValue;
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
