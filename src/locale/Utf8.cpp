// Utf8: decoding of one UTF-8 sequence by the table of well-formed byte sequences.
#include "locale/Utf8.h"

namespace util {

Utf8Sequence decodeUtf8(std::string_view bytes, std::size_t at)
{
    constexpr char32_t replacement = 0xFFFD;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return {lead, 1, true};
    std::size_t length;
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
        return {replacement, 1, false}; // continuation byte, overlong lead C0/C1, or F5 to FF
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (at + k >= bytes.size())
            return {replacement, k, false};
        const unsigned char next = byte(at + k);
        const unsigned char min = k == 1 ? low : 0x80;
        const unsigned char max = k == 1 ? high : 0xBF;
        if (next < min || next > max)
            return {replacement, k, false};
        value = (value << 6) | (next & 0x3F);
    }
    return {value, length, true};
}

} // namespace util
