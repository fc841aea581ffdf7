// Platform steps of a safe file replacement: pushing a written file to the disk, and putting
// a new file in the place of an old one in one step; and the working directory as an absolute
// path, so that a save can name the folder its file belongs to. Implemented in FileReplaceWin32.cpp and
// FileReplacePosix.cpp.
#pragma once

#include <cstdio>
#include <string>

namespace game {

// Asks the system to write the file's buffered data to the disk now. The C stream must have
// been flushed first. False when the system reports a failure.
bool flushFileToDisk(std::FILE* file);

// Why createNewFile made no file.
enum class CreateFailure {
    none,
    alreadyExists, // a file of that name was in the way
    pathTooLong,   // the path is longer than the system takes
    other,
};

// Creates path as a new, empty file and opens it for writing in raw byte mode, failing when
// any file of that name already exists (an existing file is never opened or truncated). Null
// on failure, with its reason in failure.
std::FILE* createNewFile(const std::string& path, CreateFailure& failure);

// The line end of a text file on this platform: CR LF on Windows, LF elsewhere.
const char* textLineEnd();

// Renames source to target, replacing an existing target in one step, so that target is
// either the old file or the complete new one. False (and both files as they were) when the
// replacement fails, for example when target is a directory or cannot be replaced.
bool replaceFile(const std::string& source, const std::string& target);

// The working directory as an absolute path (without a trailing separator, except for a root
// such as "/" or "C:\\"). False, and folder untouched, when the system cannot give it.
bool currentFolder(std::string& folder);

} // namespace game
