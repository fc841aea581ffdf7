// POSIX implementation of makeFolder (Folders.h): mkdir, then stat for a folder already there.
#include "options/Folders.h"

#include <cerrno>
#include <sys/stat.h>

namespace game {

bool makeFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0777) == 0)
        return true;
    struct stat status {};
    return errno == EEXIST && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace game
