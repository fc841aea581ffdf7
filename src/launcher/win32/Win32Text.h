// UTF-8 to UTF-16 conversion for texts handed to Win32 "W" calls (captions, control texts,
// combo entries, message boxes).
#pragma once

#include <windows.h>

#include <string>

namespace tarnwick::launcher::win32 {

// The UTF-16 form of a UTF-8 text; invalid byte sequences become U+FFFD, as MultiByteToWideChar
// does without MB_ERR_INVALID_CHARS. The empty text for an empty text.
inline std::wstring widen(const std::string& text)
{
    if (text.empty())
        return std::wstring();
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (length <= 0)
        return std::wstring();
    std::wstring result(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &result[0], length);
    return result;
}

} // namespace tarnwick::launcher::win32
