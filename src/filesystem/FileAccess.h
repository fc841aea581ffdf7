// Platform file operations beneath the streams and the directory package: opening for
// reading, large-file aware size queries, modification times, path tests and wildcard
// directory enumeration. Both platforms treat "/" and "\" as separators.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tarnwick::filesystem::platform {

// The path as the platform's file calls take it: on POSIX every backslash becomes a slash,
// on Windows the path is unchanged.
std::string nativePath(const std::string& path);

// Opens path for reading in raw byte mode ("rb"). Null when it cannot be opened, and also for
// a directory, which some systems would open: a directory never reads as a file.
std::FILE* openForReading(const std::string& path);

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
    bool isDirectory; // for a link: what it leads to
    // A symbolic link, or on Windows any reparse point (junctions, mounted folders): a walk
    // lists it but does not go through it.
    bool isLink = false;
};

// What identifies a directory on its volume however it is reached (device and inode; volume
// serial number and file index).
struct DirectoryId {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    bool operator<(const DirectoryId& other) const
    {
        return volume != other.volume ? volume < other.volume : file < other.file;
    }
};

// The identity of the directory at path; false when it cannot be had.
bool directoryIdentity(const std::string& path, DirectoryId& id);

// The entries that match query, a folder path followed by a separator and a wildcard pattern
// for the last component (as "mods/*.*"); a query without a separator looks in the current
// directory, one whose only separator leads looks in the root. Patterns: "*" any run of
// characters, "?" one character, letters compared without regard to case, and a pattern that
// ends in ".*" also matches the name without any extension, so "*.*" matches every name.
// "." and ".." are included when they match, as the system lists them. A folder that does
// not exist or cannot be read gives nothing. POSIX lists entries ordered by name without
// regard to case (as NTFS does); Windows lists them in its own enumeration order.
std::vector<DirEntry> findEntries(const std::string& query);

// The entries of folder whose names match pattern: findEntries(folder + "/" + pattern), or
// findEntries(pattern) when folder is empty (the current directory).
std::vector<DirEntry> listDirectory(const std::string& folder, const std::string& pattern);

} // namespace tarnwick::filesystem::platform
