// POSIX implementation of mods/CurrentDirectory.h.
#include "mods/CurrentDirectory.h"

#include <cstring>
#include <unistd.h>

namespace game::platform {

bool getCurrentDirectory(std::string& directory)
{
    char buffer[1024];
    // getcwd fails with ERANGE when the path and its NUL do not fit.
    if (getcwd(buffer, sizeof(buffer)) == nullptr)
        return false;
    directory.assign(buffer, std::strlen(buffer));
    return true;
}

bool setCurrentDirectory(const std::string& path)
{
    return chdir(path.c_str()) == 0;
}

char pathSeparator()
{
    return '/';
}

} // namespace game::platform
