// Case-insensitive prefix matching of UTF-8 texts for the headless combo boxes.
#include "launcher/headless/TextMatch.h"

#include "locale/Utf8.h"

#include <cstddef>
#include <cstdint>

namespace tarnwick::launcher::headless {

namespace {

// Decodes one code point at text[pos] and advances pos. A byte that does not start a valid
// sequence decodes as 0x110000 + byte, a value no valid character has, and advances by one.
std::uint32_t decode(const std::string& text, std::size_t& pos)
{
    const util::Utf8Sequence sequence = util::decodeUtf8(text, pos);
    if (!sequence.valid)
        return 0x110000u + static_cast<unsigned char>(text[pos++]);
    pos += sequence.length;
    return sequence.value;
}

std::uint32_t toLower(std::uint32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 0x20;
    if (c == 0x178)
        return 0xFF;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return c | 1u;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1u) ? c + 1 : c;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        return c + 0x20;
    if (c >= 0x410 && c <= 0x42F)
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    return c;
}

} // namespace

bool startsWithIgnoringCase(const std::string& text, const std::string& prefix)
{
    std::size_t textPos = 0;
    std::size_t prefixPos = 0;
    while (prefixPos < prefix.size()) {
        if (textPos >= text.size())
            return false;
        if (toLower(decode(text, textPos)) != toLower(decode(prefix, prefixPos)))
            return false;
    }
    return true;
}

} // namespace tarnwick::launcher::headless
