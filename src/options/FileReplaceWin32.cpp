// Win32 implementation of FileReplace.h: _commit and MoveFileExA with write-through.
#include "options/FileReplace.h"

#include <io.h>
#include <windows.h>

namespace game {

bool flushFileToDisk(std::FILE* file)
{
    return ::_commit(::_fileno(file)) == 0;
}

bool replaceFile(const std::string& source, const std::string& target)
{
    return ::MoveFileExA(source.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

} // namespace game
