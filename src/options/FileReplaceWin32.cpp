// Win32 implementation of FileReplace.h: CreateFileA with CREATE_NEW, _commit and
// MoveFileExA with write-through.
#include "options/FileReplace.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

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

} // namespace game
