// Test helpers that need platform calls: sparse files, files this process cannot read, and
// links to directories.
#pragma once

#include <cstdint>
#include <string>

namespace testsupport {

// Creates (or replaces) path as a file of size bytes without writing them (a sparse file
// where the file system supports it). False when the system refuses.
bool makeSparseFile(const std::string& path, std::int64_t size);

// Makes link a link to the directory target (an absolute path): a symbolic link on POSIX; on
// Windows a directory symbolic link, or a junction where symbolic links are refused. Returns
// what was made ("symbolic link", "junction") or the empty text when the system refused both.
std::string makeDirectoryLink(const std::string& link, const std::string& target);

// Makes an existing file unreadable for this process while the object lives: POSIX removes
// every permission, Windows holds the file open without sharing. active() is false when
// the file stays readable anyway (POSIX as root).
class ReadBlock {
public:
    explicit ReadBlock(const std::string& path);
    ~ReadBlock();
    ReadBlock(const ReadBlock&) = delete;
    ReadBlock& operator=(const ReadBlock&) = delete;
    bool active() const { return blocking; }

private:
    std::string path;
    void* handle = nullptr;
    bool blocking = false;
};

} // namespace testsupport
