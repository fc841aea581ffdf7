// The type of a game option and one value of that type: the one place that turns a value text
// into a value (as presets apply and compare it), compares two values and formats a value as
// the saved option file writes it.
#pragma once

#include "options/OptionType.h"

#include <string>

namespace game {

class IScriptVariable;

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
