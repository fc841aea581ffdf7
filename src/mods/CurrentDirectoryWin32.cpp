// Win32 implementation of mods/CurrentDirectory.h.
#include "mods/CurrentDirectory.h"

#include <windows.h>

namespace game::platform {

bool getCurrentDirectory(std::string& directory)
{
    char buffer[1024];
    const DWORD length = GetCurrentDirectoryA(sizeof(buffer), buffer);
    // 0 is a failure; a result not below the buffer size is the size that would be needed.
    if (length == 0 || length >= sizeof(buffer))
        return false;
    directory.assign(buffer, length);
    return true;
}

bool setCurrentDirectory(const std::string& path)
{
    return SetCurrentDirectoryA(path.c_str()) != 0;
}

char pathSeparator()
{
    return '\\';
}

} // namespace game::platform
