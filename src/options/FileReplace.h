// Platform steps of a safe file replacement: pushing a written file to the disk, and putting
// a new file in the place of an old one in one step. Implemented in FileReplaceWin32.cpp and
// FileReplacePosix.cpp.
#pragma once

#include <cstdio>
#include <string>

namespace game {

// Asks the system to write the file's buffered data to the disk now. The C stream must have
// been flushed first. False when the system reports a failure.
bool flushFileToDisk(std::FILE* file);

// Renames source to target, replacing an existing target in one step, so that target is
// either the old file or the complete new one. False (and both files as they were) when the
// replacement fails, for example when target is a directory or cannot be replaced.
bool replaceFile(const std::string& source, const std::string& target);

} // namespace game
