// Win32 implementation of PlatformFiles.h.
#include "PlatformFiles.h"

#include <windows.h>
#include <winioctl.h>

namespace testsupport {

bool makeSparseFile(const std::string& path, std::int64_t size)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD ignored = 0;
    DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored, nullptr);
    LARGE_INTEGER end;
    end.QuadPart = size;
    const bool ok = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    return ok;
}

ReadBlock::ReadBlock(const std::string& file) : path(file)
{
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE)
        return;
    handle = held;
    HANDLE probe = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    blocking = probe == INVALID_HANDLE_VALUE;
    if (probe != INVALID_HANDLE_VALUE)
        CloseHandle(probe);
}

ReadBlock::~ReadBlock()
{
    if (handle != nullptr)
        CloseHandle(static_cast<HANDLE>(handle));
}

} // namespace testsupport
