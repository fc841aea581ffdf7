// Option types: implements OptionType.h.
#include "options/OptionType.h"

#include "options/OptionDefinition.h"

namespace game {

OptionType optionTypeOf(const OptionDefinition* row)
{
    // A null row switches on '\0', which, like any letter other than i, f or s, falls to the
    // default and types the option bool.
    switch (row != nullptr ? row->typeCode[0] : '\0') {
    case 'i': return OptionType::integer;
    case 'f': return OptionType::floating;
    case 's': return OptionType::text;
    default: return OptionType::boolean;
    }
}

const char* optionTypeName(OptionType type)
{
    switch (type) {
    case OptionType::boolean: return "bool";
    case OptionType::integer: return "int";
    case OptionType::floating: return "float";
    case OptionType::text: return "text";
    }
    return "bool";
}

bool isSavedOption(const OptionDefinition* row)
{
    if (row == nullptr || row->typeCode[0] == '\0')
        return false;
    const char* code = row->typeCode;
    // The empty-code check above ensures a last character exists; the loop stops on it, so "i+" is
    // saved and "i" is not.
    while (code[1] != '\0')
        ++code;
    return *code == '+';
}

} // namespace game
