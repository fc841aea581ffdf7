// Making a missing folder before a file is written into it: the platform step (a single
// folder) in FoldersWin32.cpp and FoldersPosix.cpp, the parent of a file path in Folders.cpp.
#pragma once

#include <string>

namespace game {

// Creates the folder path (one level: its parent must exist). True when path is a folder
// afterwards, whether it was made now or existed already; false when it cannot be made, for
// example when a file of that name is in the way or the parent is missing or read-only.
bool makeFolder(const std::string& path);

// makeFolder of the folder part of file (everything before its last "/" or "\"). A file
// without a folder part needs none: true.
bool makeParentFolder(const std::string& file);

} // namespace game
