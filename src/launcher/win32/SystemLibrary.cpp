// Implements SystemLibrary.h with LoadLibraryW and GetProcAddress.
#include "launcher/win32/SystemLibrary.h"

#include <windows.h>

#include <string>

namespace tarnwick::launcher::win32 {

void* systemFunction(const wchar_t* library, const char* function)
{
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    // Zero means failure, and a result of MAX_PATH or more is the size the folder would need, so a
    // folder that does not fit gives null rather than a cut path.
    if (length == 0 || length >= MAX_PATH)
        return nullptr;
    const std::wstring path = std::wstring(folder, length) + L"\\" + library;
    HMODULE module = LoadLibraryW(path.c_str());
    if (module == nullptr)
        return nullptr;
    // The module is never freed, so the address stays valid; a function the library lacks gives
    // null.
    return reinterpret_cast<void*>(GetProcAddress(module, function));
}

} // namespace tarnwick::launcher::win32
