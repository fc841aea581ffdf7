// The type of a game option and one value of that type: the one place that turns a value text
// into a value (strictly, as presets apply and compare it, and leniently, as the option files
// are read), compares two values and formats a value as the saved option file writes it.
#pragma once

#include "options/OptionType.h"

#include <string>

namespace game {

class IScriptVariable;
struct OptionDefinition;

// The C library's atoi, without its undefined behaviour: values beyond the int range are
// clamped to it.
int lenientInt(const char* text);
// The C library's atof as it reads in the "C" locale, narrowed to float; values beyond the
// float range are clamped to it.
float lenientFloat(const char* text);
// True for "-", the text that stands for no value in the table and in the option files.
bool isNoValue(const char* text);

// A value of one type; only the field of the type counts.
struct OptionValue {
    OptionType type = OptionType::boolean;
    bool boolValue = false;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string textValue;

    // The value that applying text to an option of this type sets: the strict whole-text
    // conversion (util::convertFromString), and false / 0 / 0.0 when it fails (which logs the
    // conversion warning). A text option takes the text as it is.
    static OptionValue parse(OptionType type, const std::string& text);
    // True when text is a value of the type without a fallback: a text option takes any
    // text, the others need the strict conversion to succeed. Logs nothing.
    static bool converts(OptionType type, const std::string& text);
    // The value the option of row loads from the text an option file gives it, read as the C
    // library's atoi / atof read it (a bool is true for 1 only; a text "-" is the empty text),
    // or from the row's default when text is null (a text option's default "-" is the empty
    // text). The type is the row's (optionTypeOf).
    static OptionValue fromOptionFile(const OptionDefinition& row, const std::string* text);
    // The option's current value as its type reads it (an option without text holds "").
    static OptionValue of(const IScriptVariable& option);

    // Equal values of one type: floats within 0.00001, texts byte for byte.
    bool matches(const OptionValue& other) const;
    // The text the saved option file holds for the value: "1" / "0", decimal, fixed notation
    // with six decimals ("0.500000"), the text itself.
    std::string format() const;
    // Sets the value through the option's setter of its type (a read-only option refuses).
    void applyTo(IScriptVariable& option) const;
};

} // namespace game
