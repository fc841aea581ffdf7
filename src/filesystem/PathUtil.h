// Name normalisation shared by the package manager, the packages and the file lists.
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

} // namespace tarnwick::filesystem
