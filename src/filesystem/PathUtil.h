// Name normalisation shared by the package manager, the packages and the file lists, and the
// one join of a folder and a name in it.
#pragma once

#include <string>

namespace tarnwick::filesystem {

// A copy of name with every backslash replaced by a forward slash; nothing else changes
// (letter case, dots, repeated and leading slashes stay as they are).
std::string normalizeSlashes(const std::string& name);

// A copy of name with every character lower-cased by the C library's tolower and every
// backslash replaced by a forward slash. Bytes above 127 are passed to tolower as unsigned
// values, so UTF-8 sequences come through unchanged in the "C" locale.
std::string normalizeLowerCase(const std::string& name);

// The path of name inside folder. An empty folder stands for the current one and gives name
// alone; a folder that ends in a slash or backslash (a root such as C:\ or /) takes name
// directly; any other gets one separator in between. A folder that holds a backslash is a
// Windows path: the separator is a backslash and the slashes of name become backslashes too,
// so that a path shown to the player is written one way. Any other folder (a POSIX path, a
// virtual file name, a group path of a text file) is joined with '/' and name stays as it is.
std::string joinPath(const std::string& folder, const std::string& name);

} // namespace tarnwick::filesystem
