// POSIX implementation of PlatformFiles.h.
#include "PlatformFiles.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

bool makeSparseFile(const std::string& path, std::int64_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    // ftruncate extends the file with a hole, so no data bytes are written; size goes through
    // off_t, so a length past 2 GiB needs a 64-bit off_t.
    const bool ok = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    ::close(fd);
    return ok;
}

std::string makeDirectoryLink(const std::string& link, const std::string& target)
{
    return ::symlink(target.c_str(), link.c_str()) == 0 ? "symbolic link" : "";
}

ReadBlock::ReadBlock(const std::string& file) : path(file)
{
    // If the permissions cannot be removed, blocking stays false and the test skips; the
    // destructor still sets 0644.
    if (::chmod(path.c_str(), 0) != 0)
        return;
    // Root can open a file with mode 0, so blocking is set only when a real open fails.
    std::FILE* probe = std::fopen(path.c_str(), "rb");
    blocking = probe == nullptr;
    if (probe != nullptr)
        std::fclose(probe);
}

// The mode is set to 0644 whatever it was before, so the scratch directory can be cleaned up
// afterwards.
ReadBlock::~ReadBlock()
{
    ::chmod(path.c_str(), 0644);
}

} // namespace testsupport
