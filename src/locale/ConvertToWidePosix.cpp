// POSIX implementation of convertToWide (locale/GameLocaleManager.h): a UTF-8 decoder that
// turns each invalid sequence into U+FFFD.
#include "locale/GameLocaleManager.h"

#include <exception>

namespace game {

namespace {

constexpr char16_t replacement = 0xFFFD;

// Decodes the sequence that starts at text[i] and advances i past it. Ill-formed input gives
// U+FFFD for each maximal prefix of a well-formed sequence, as Unicode recommends: a truncated
// sequence costs one replacement, a byte that can start nothing (or whose second byte is out
// of range, as in overlong forms, surrogates and values above U+10FFFF) one per byte.
char32_t decodeOne(const unsigned char* text, size_t& i)
{
    const unsigned char lead = text[i++];
    if (lead < 0x80)
        return lead;
    int length;
    char32_t value;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        else if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90; // no overlong forms
        else if (lead == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    } else {
        return replacement; // continuation byte, overlong lead C0/C1, or F5 to FF
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char next = text[i]; // the NUL at the end stops every sequence
        const unsigned char min = k == 1 ? low : 0x80;
        const unsigned char max = k == 1 ? high : 0xBF;
        if (next < min || next > max)
            return replacement;
        value = (value << 6) | (next & 0x3F);
        ++i;
    }
    return value;
}

} // namespace

std::u16string convertToWide(const char* text)
{
    std::u16string result;
    if (text == nullptr)
        return result;
    try {
        const auto* bytes = reinterpret_cast<const unsigned char*>(text);
        size_t i = 0;
        while (bytes[i] != 0) {
            const char32_t c = decodeOne(bytes, i);
            if (c >= 0x10000) {
                result += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
                result += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
            } else {
                result += static_cast<char16_t>(c);
            }
        }
    } catch (const std::exception&) {
        result.clear();
    }
    return result;
}

} // namespace game
