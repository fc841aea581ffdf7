// POSIX implementation of FileReplace.h: fsync and rename.
#include "options/FileReplace.h"

#include <cstdio>
#include <unistd.h>

namespace game {

bool flushFileToDisk(std::FILE* file)
{
    return ::fsync(::fileno(file)) == 0;
}

bool replaceFile(const std::string& source, const std::string& target)
{
    return std::rename(source.c_str(), target.c_str()) == 0;
}

} // namespace game
