// Conversions between the texts of configuration files and bool, int and float values:
// strict logged parsing with a default, the canonical text form, and a quiet decimal reader.
#pragma once

#include <string>
#include <string_view>

namespace util {

// The whole text must be one value of the type, with nothing before or after it:
//   bool  - a decimal integer numeral whose value is 0 or 1 (no words);
//   int   - optional sign and decimal digits within the 32-bit signed range;
//   float - optional sign, digits, optional point and fraction, optional exponent (finite
//           decimal numbers only: "inf", "nan" and hexadecimal forms are refused).
// The results do not depend on the global C++ locale: the decimal point is always "." and
// no character groups digits.
// An empty text returns defaultValue silently. Any other text that does not convert logs
// "convertFromString - Conversion failed, using default value." (warning) and the text
// (debugDetail), and returns defaultValue.
bool convertFromString(std::string_view text, bool defaultValue);
int convertFromString(std::string_view text, int defaultValue);
float convertFromString(std::string_view text, float defaultValue);
// Other default types (double, unsigned, ...) are refused at compile time rather than
// converted ambiguously: pass a bool, an int or a float.
template <typename T>
T convertFromString(std::string_view text, T defaultValue) = delete;

// The same strict whole-text conversion, quietly: true with value set when text converts;
// false otherwise (the empty text included), with value untouched and nothing logged.
bool tryConvertFromString(std::string_view text, bool& value);
bool tryConvertFromString(std::string_view text, int& value);
bool tryConvertFromString(std::string_view text, float& value);

// "1" / "0"; plain decimal; fixed notation with six decimals ("0.500000").
std::string convertToString(bool value);
std::string convertToString(int value);
std::string convertToString(float value);
template <typename T>
std::string convertToString(T value) = delete;

// Quiet strict reader for short decimal texts: digits with an optional leading minus sign.
// Gives 0 for a null text, for 12 or more characters and for any other character.
int parseDecimalInt(const char* text);

} // namespace util
