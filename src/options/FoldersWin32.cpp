// Win32 implementation of makeFolder (Folders.h): CreateDirectoryA, then the attributes of a
// folder already there.
#include "options/Folders.h"

#include <windows.h>

namespace game {

bool makeFolder(const std::string& path)
{
    if (::CreateDirectoryA(path.c_str(), nullptr) != 0)
        return true;
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

} // namespace game
