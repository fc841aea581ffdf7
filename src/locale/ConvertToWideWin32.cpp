// Win32 implementation of convertToWide (locale/GameLocaleManager.h): MultiByteToWideChar
// from code page 65001.
#include "locale/GameLocaleManager.h"

#include <exception>
#include <vector>
#include <windows.h>

namespace game {

std::u16string convertToWide(const char* text)
{
    if (text == nullptr)
        return std::u16string();
    try {
        // Units needed for the whole text including its NUL.
        const int units = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
        if (units <= 0)
            return std::u16string();
        std::vector<wchar_t> wide(static_cast<size_t>(units));
        if (MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), units) != units)
            return std::u16string();
        std::u16string result(static_cast<size_t>(units - 1), u'\0');
        for (size_t i = 0; i + 1 < wide.size(); ++i)
            result[i] = static_cast<char16_t>(wide[i]);
        return result;
    } catch (const std::exception&) {
        return std::u16string();
    }
}

} // namespace game
