// Text to and from bool, int and float: strict logged parsing with a default, the canonical
// fixed-notation text form, and the quiet decimal reader of the option table.

// Numbers are read the same whatever global C++ locale a program installs: Boost's integer
// reader otherwise takes the global locale's thousands separator ("1.000" as 1000 where "."
// groups digits). Must come before any Boost header.
#define BOOST_LEXICAL_CAST_ASSUME_C_LOCALE

#include "parser/StringConversion.h"

#include "support/Logger.h"

#include <boost/lexical_cast/try_lexical_convert.hpp>

#include <cstdint>
#include <cstring>
#include <istream>
#include <locale>
#include <sstream>
#include <streambuf>

namespace util {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Optional sign, then digits with an optional point and fraction (at least one digit on one
// side of the point), then an optional exponent with optional sign and at least one digit.
// This is the decimal form of stream extraction; it leaves out the words inf, infinity and
// nan and the hexadecimal form, which some libraries' number parsers take.
bool isDecimalFloatForm(std::string_view text)
{
    std::size_t i = 0;
    std::size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    std::size_t digits = 0;
    while (i < n && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return false;
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        std::size_t exponentDigits = 0;
        while (i < n && isDigit(text[i])) {
            ++i;
            ++exponentDigits;
        }
        if (exponentDigits == 0) {
            return false;
        }
    }
    return i == n;
}

template <typename T>
T reportFailure(std::string_view text, T defaultValue)
{
    Logger& logger = Logger::getInstance();
    logger.warning("convertFromString - Conversion failed, using default value.");
    logger.debugDetail(std::string(text));
    return defaultValue;
}

// The whole text as one value of T; value untouched on failure.
template <typename T>
bool tryConvertWhole(std::string_view text, T& value)
{
    if (text.empty()) {
        return false;
    }
    T converted{};
    bool ok = false;
    try {
        ok = boost::conversion::try_lexical_convert(text.data(), text.size(), converted);
    } catch (...) {
        ok = false;
    }
    if (ok) {
        value = converted;
    }
    return ok;
}

// The whole text as one float by stream extraction in the classic locale (the decimal point
// is "." and nothing groups digits, whatever the global locale says), without skipping
// leading whitespace; the extraction must end exactly at the end of the text.
bool tryConvertClassicFloat(std::string_view text, float& value)
{
    // Reads the text in place.
    struct TextBuffer : std::streambuf {
        explicit TextBuffer(std::string_view text)
        {
            char* begin = const_cast<char*>(text.data());
            setg(begin, begin, begin + text.size());
        }
    };
    if (text.empty()) {
        return false;
    }
    try {
        TextBuffer buffer(text);
        std::istream in(&buffer);
        in.imbue(std::locale::classic());
        in.unsetf(std::ios::skipws);
        float converted = 0.0f;
        if (!(in >> converted) || in.get() != std::char_traits<char>::eof()) {
            return false;
        }
        value = converted;
        return true;
    } catch (...) {
        return false;
    }
}

// The whole text as one value of T, or the default (with the failure report unless the
// text is empty).
template <typename T>
T convertWhole(std::string_view text, T defaultValue)
{
    if (text.empty()) {
        return defaultValue;
    }
    T value = defaultValue;
    return tryConvertFromString(text, value) ? value : reportFailure(text, defaultValue);
}

template <typename T>
std::string formatFixed(T value)
{
    try {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        out << std::fixed << value;
        if (!out) {
            return std::string();
        }
        // Read the text back as one whitespace-delimited token that must end the stream.
        std::istringstream in(out.str());
        in.imbue(std::locale::classic());
        std::string token;
        in >> token;
        if (in.fail() || (in.peek(), !in.eof())) {
            return std::string();
        }
        return token;
    } catch (...) {
        return std::string();
    }
}

} // namespace

bool tryConvertFromString(std::string_view text, bool& value)
{
    return tryConvertWhole(text, value);
}

bool tryConvertFromString(std::string_view text, int& value)
{
    return tryConvertWhole(text, value);
}

bool tryConvertFromString(std::string_view text, float& value)
{
    return isDecimalFloatForm(text) && tryConvertClassicFloat(text, value);
}

bool convertFromString(std::string_view text, bool defaultValue)
{
    return convertWhole(text, defaultValue);
}

int convertFromString(std::string_view text, int defaultValue)
{
    return convertWhole(text, defaultValue);
}

float convertFromString(std::string_view text, float defaultValue)
{
    return convertWhole(text, defaultValue);
}

std::string convertToString(bool value)
{
    return formatFixed(value);
}

std::string convertToString(int value)
{
    return formatFixed(value);
}

std::string convertToString(float value)
{
    return formatFixed(value);
}

int parseDecimalInt(const char* text)
{
    if (text == nullptr) {
        return 0;
    }
    std::size_t length = std::strlen(text);
    if (length >= 12) {
        return 0;
    }
    // Unsigned arithmetic: eleven digits can exceed 32 bits, which then wraps instead of overflowing.
    std::uint32_t value = 0;
    std::uint32_t weight = 1;
    std::size_t i = length;
    while (i > 0 && isDigit(text[i - 1])) {
        value += static_cast<std::uint32_t>(text[i - 1] - '0') * weight;
        weight *= 10;
        --i;
    }
    if (i == 0) {
        return static_cast<int>(value);
    }
    if (i == 1 && text[0] == '-') {
        return static_cast<int>(0u - value);
    }
    return 0;
}

} // namespace util
