// The process's working directory, as the mod manager uses it, and the separator it joins
// folder paths with.
#pragma once

#include <string>

namespace game::platform {

// The working directory. False (and directory untouched) when it cannot be had or does not
// fit in 1023 bytes.
bool getCurrentDirectory(std::string& directory);
// Makes path the working directory; false when that fails (the directory then stays).
bool setCurrentDirectory(const std::string& path);
// The separator of folder paths: "\" on Windows, "/" elsewhere.
char pathSeparator();

} // namespace game::platform
