// User-file paths below the process-wide user-data root.
#include "options/UserFiles.h"

namespace game {

std::string makeUserFilePath(const std::string& root, const std::string& path)
{
    if (path.empty())
        return std::string();
    if (path.compare(0, root.size(), root) == 0)
        return path;
    return root + path;
}

std::string getUserFilePath(const std::string& path)
{
    // The launcher keeps its user files in the game directory itself.
    static const std::string userDataRoot;
    return makeUserFilePath(userDataRoot, path);
}

std::string getUnreadFilePath(const std::string& path)
{
    return path + ".unread";
}

} // namespace game
