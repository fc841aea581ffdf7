// Win32 implementation of FileReplace.h: CreateFileA with CREATE_NEW (a path too long when it
// reports a name out of range), _commit,
// MoveFileExA with write-through and GetCurrentDirectoryA.
#include "options/FileReplace.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <vector>

namespace game {

bool flushFileToDisk(std::FILE* file)
{
    return ::_commit(::_fileno(file)) == 0;
}

std::FILE* createNewFile(const std::string& path, CreateFailure& failure)
{
    failure = CreateFailure::none;
    HANDLE handle = ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // Without long paths the ANSI calls refuse a path of MAX_PATH characters or more: as a
        // name out of range, or (with some system versions) as a path not found.
        const bool tooLong = error == ERROR_FILENAME_EXCED_RANGE ||
                             (error == ERROR_PATH_NOT_FOUND && path.size() >= MAX_PATH);
        failure = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? CreateFailure::alreadyExists
                  : tooLong                                                   ? CreateFailure::pathTooLong
                                                                              : CreateFailure::other;
        return nullptr;
    }
    const int descriptor = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (descriptor < 0) {
        ::CloseHandle(handle);
        ::DeleteFileA(path.c_str());
        failure = CreateFailure::other;
        return nullptr;
    }
    std::FILE* file = ::_fdopen(descriptor, "wb");
    if (file == nullptr) {
        ::_close(descriptor);
        ::DeleteFileA(path.c_str());
        failure = CreateFailure::other;
    }
    return file;
}

const char* textLineEnd()
{
    return "\r\n";
}

bool replaceFile(const std::string& source, const std::string& target)
{
    return ::MoveFileExA(source.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool currentFolder(std::string& folder)
{
    // The first call asks for the size the path needs (with its NUL); the path can change in
    // between, so a result that still does not fit is asked for again.
    DWORD size = ::GetCurrentDirectoryA(0, nullptr);
    for (int attempt = 0; attempt < 4 && size != 0; ++attempt) {
        std::vector<char> buffer(size);
        const DWORD length = ::GetCurrentDirectoryA(size, buffer.data());
        if (length == 0)
            return false;
        if (length < size) {
            folder.assign(buffer.data(), length);
            return true;
        }
        size = length;
    }
    return false;
}

} // namespace game
