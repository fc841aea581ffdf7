// Paths of the files that belong to the user, below a process-wide user-data root that is
// empty in the launcher (so a user-file path is the relative path itself).
#pragma once

#include <string>

namespace game {

// root + path; an empty path gives the empty text, and a path that already begins with the
// root is not prefixed again.
std::string makeUserFilePath(const std::string& root, const std::string& path);

// makeUserFilePath with the process-wide root (the empty text).
std::string getUserFilePath(const std::string& path);

// The name under which the option manager keeps a user file that it could not read before a
// save replaces it: path + ".unread", beside it.
std::string getUnreadFilePath(const std::string& path);

} // namespace game
