// Win32 implementation of FileReplace.h: CreateFileA with CREATE_NEW, _commit,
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

std::FILE* createNewFile(const std::string& path, bool& alreadyExists)
{
    alreadyExists = false;
    HANDLE handle = ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        alreadyExists = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
        return nullptr;
    }
    const int descriptor = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (descriptor < 0) {
        ::CloseHandle(handle);
        ::DeleteFileA(path.c_str());
        return nullptr;
    }
    std::FILE* file = ::_fdopen(descriptor, "wb");
    if (file == nullptr) {
        ::_close(descriptor);
        ::DeleteFileA(path.c_str());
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
