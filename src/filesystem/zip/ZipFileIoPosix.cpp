// POSIX implementation of ZipRawFile (filesystem/zip/ZipFileIo.h): open, fstat and pread.
#include "filesystem/zip/ZipFileIo.h"

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace tarnwick::filesystem {

// Closes any file already open first, so a failed open always leaves the object closed rather than
// still holding an earlier file.
bool ZipRawFile::open(const char* path)
{
    close();
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status;
    // Anything that is not a regular file (a directory or a pipe, say) is refused. The descriptor
    // is closed before returning, so a refused file leaves nothing open.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0) {
        ::close(fd);
        return false;
    }
    handle = fd;
    length = static_cast<std::uint64_t>(status.st_size);
    modified = static_cast<std::int64_t>(status.st_mtime);
    hasModified = true;
    // Set last, once handle, length and time are all filled in.
    opened = true;
    return true;
}

void ZipRawFile::close()
{
    // Guarding on opened lets close() run on a closed object, or run twice.
    if (opened)
        ::close(static_cast<int>(handle));
    opened = false;
    handle = -1;
    length = 0;
    hasModified = false;
}

std::size_t ZipRawFile::readAt(std::uint64_t offset, void* buffer, std::size_t count)
{
    if (!opened)
        return 0;
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    // pread may return fewer bytes than asked for, so it loops until count is reached. It stops
    // early at end of file (0) or on an error other than EINTR, which is retried. The caller gets
    // the bytes actually read.
    while (done < count) {
        const std::uint64_t at = offset + done;
        // Past the largest off_t the cast would turn negative, so reading stops and the short
        // count is returned.
        if (at > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
            break;
        const ssize_t got = ::pread(static_cast<int>(handle), out + done, count - done, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

} // namespace tarnwick::filesystem
