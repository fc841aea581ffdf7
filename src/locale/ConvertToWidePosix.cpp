// POSIX implementation of convertToWide (locale/GameLocaleManager.h): the UTF-8 decoder of
// Utf8.h, each invalid sequence turned into U+FFFD.
#include "locale/GameLocaleManager.h"

#include "locale/Utf8.h"

#include <exception>
#include <string_view>

namespace game {

std::u16string convertToWide(const char* text)
{
    std::u16string result;
    if (text == nullptr)
        return result;
    try {
        const std::string_view bytes(text);
        for (size_t i = 0; i < bytes.size();) {
            const util::Utf8Sequence sequence = util::decodeUtf8(bytes, i);
            i += sequence.length;
            const char32_t c = sequence.value; // U+FFFD for an invalid sequence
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
