// The option files: implements OptionFiles.h.
#include "options/OptionFiles.h"

#include "options/UserFiles.h"

#include <cstdio>

namespace game {

const char* const userOptionsFile = "config/options.txt";
const char* const defaultOptionsFile = "data/misc/default_game_options.txt";
const char* const lockedOptionsFile = "data/misc/locked_game_options.txt";
const char* const developerOptionsFile = "config/dev/dev_options.txt";

bool developerOptionsFileCounts()
{
    std::FILE* probe = std::fopen(developerOptionsFile, "rb");
    if (probe == nullptr)
        return false;
    std::fclose(probe);
    return true;
}

std::vector<std::string> optionFilesToRead()
{
    std::vector<std::string> paths{getUserFilePath(userOptionsFile), defaultOptionsFile, lockedOptionsFile};
    if (developerOptionsFileCounts())
        paths.emplace_back(developerOptionsFile);
    return paths;
}

} // namespace game
