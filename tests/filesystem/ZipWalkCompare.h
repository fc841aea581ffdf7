// Test support: the reader's own member-by-member walk over an archive's central directory,
// the reference that the package's direct walk (filesystem/zip/ZipDirectory.h) must equal member
// for member, and the comparison of the two. Used by the zip tests and the zip fuzz target.
#pragma once

#include "filesystem/zip/ZipIndex.h"

#include <minizip/unzip.h>

#include <string>

namespace tarnwick::filesystem {

// Adds the members to index through unzGoToNextFile, unzGetCurrentFileInfo64 and
// unzGetFilePos64, from the handle's first member (members of size 0 or above 2 GiB left out;
// names cut to ZipIndex::maxKeyLength bytes and at their first zero byte, as the reader's
// name buffer gives them). Moves the handle's current member.
void walkWithReader(unzFile handle, ZipIndex& index);

// Opens the archive at path twice, indexes it once with each walk, and compares the two
// indexes member by member: the empty text when they are equal, otherwise what differs first.
std::string compareWalks(const std::string& archivePath);

} // namespace tarnwick::filesystem
