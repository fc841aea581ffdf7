// POSIX implementation of FileReplace.h: exclusive creation (ENAMETOOLONG for a path too long),
// fsync, rename and getcwd.
#include "options/FileReplace.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace game {

bool flushFileToDisk(std::FILE* file)
{
    return ::fsync(::fileno(file)) == 0;
}

std::FILE* createNewFile(const std::string& path, CreateFailure& failure)
{
    failure = CreateFailure::none;
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        failure = errno == EEXIST         ? CreateFailure::alreadyExists
                  : errno == ENAMETOOLONG ? CreateFailure::pathTooLong
                                          : CreateFailure::other;
        return nullptr;
    }
    std::FILE* file = ::fdopen(descriptor, "wb");
    if (file == nullptr) {
        ::close(descriptor);
        ::unlink(path.c_str());
        failure = CreateFailure::other;
    }
    return file;
}

const char* textLineEnd()
{
    return "\n";
}

bool replaceFile(const std::string& source, const std::string& target)
{
    return std::rename(source.c_str(), target.c_str()) == 0;
}

bool currentFolder(std::string& folder)
{
    // getcwd fails with ERANGE while the buffer is too small for the path.
    for (std::size_t size = 1024; size <= (std::size_t(1) << 20); size *= 4) {
        std::vector<char> buffer(size);
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
            folder = buffer.data();
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
    return false;
}

} // namespace game
