// Platform file operations beneath the streams and the directory package: large-file aware
// size queries, modification times, path tests and wildcard directory enumeration.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tarnwick::filesystem::platform {

// Size of an open file in bytes, or -1 when it cannot be measured. The file position is
// left at the start.
std::int64_t measureFile(std::FILE* file);
// Modification time of an open file (seconds since 1970, UTC), or false when unavailable.
bool fileModifyTime(std::FILE* file, std::int64_t& seconds);

// True when path names an existing file or directory.
bool pathExists(const std::string& path);
// True when path names an existing directory.
bool isDirectory(const std::string& path);

struct DirEntry {
    std::string name; // the entry's own name, without its folder
    bool isDirectory;
};
// The entries of folder whose names match pattern ("*" any run, "?" one character, letters
// compared without regard to case, "*.*" matches every name). "." and ".." are included
// when they match, as the system lists them. A folder that cannot be read gives nothing.
std::vector<DirEntry> listDirectory(const std::string& folder, const std::string& pattern);

} // namespace tarnwick::filesystem::platform
