// Win32 implementation of PlatformFiles.h.
#include "PlatformFiles.h"

#include <windows.h>
#include <winioctl.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace testsupport {

bool makeSparseFile(const std::string& path, std::int64_t size)
{
    // CREATE_ALWAYS replaces an existing file, so each call starts from an empty file.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD ignored = 0;
    // The result is ignored: where sparse files are refused, the file still gets its length, only
    // with allocated space.
    DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored, nullptr);
    LARGE_INTEGER end;
    end.QuadPart = size;
    // Moving the pointer to size and ending the file there gives exactly size bytes; LARGE_INTEGER
    // carries 64 bits, so 2^32 + 5 is not cut to 5.
    const bool ok = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    return ok;
}

namespace {

// The mount-point form of a reparse buffer (the system headers of the driver kit declare it).
struct MountPointReparseBuffer {
    DWORD ReparseTag;
    WORD ReparseDataLength;
    WORD Reserved;
    WORD SubstituteNameOffset;
    WORD SubstituteNameLength;
    WORD PrintNameOffset;
    WORD PrintNameLength;
    // PathBuffer is only the start of a longer area: the substitute name, a null character, the
    // print name, another null, all placed by the byte offsets below.
    WCHAR PathBuffer[1];
};

bool makeJunction(const std::string& link, const std::string& target)
{
    // Each byte of target becomes one wide character and forward slashes become backslashes, so
    // "C:/m" gives the print name "C:\m".
    std::wstring printName;
    for (const char c : target)
        printName += static_cast<wchar_t>(c == '/' ? '\\' : static_cast<unsigned char>(c));
    const std::wstring substituteName = L"\\??\\" + printName;
    // The junction is set on an empty directory made here, which is removed again if opening it or
    // setting the reparse point fails.
    if (!CreateDirectoryA(link.c_str(), nullptr))
        return false;
    // FILE_FLAG_BACKUP_SEMANTICS lets CreateFileA open a directory, and
    // FILE_FLAG_OPEN_REPARSE_POINT opens the directory itself rather than anything it points to.
    HANDLE folder = CreateFileA(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (folder == INVALID_HANDLE_VALUE) {
        RemoveDirectoryA(link.c_str());
        return false;
    }
    const size_t substituteBytes = substituteName.size() * sizeof(WCHAR);
    const size_t printBytes = printName.size() * sizeof(WCHAR);
    // Both names carry a terminating null. Example: target "C:\m" gives a print name of 4
    // characters (8 bytes), a substitute name of 8 characters (16 bytes), so pathBytes = 16 + 2 +
    // 8 + 2 = 28.
    const size_t pathBytes = substituteBytes + sizeof(WCHAR) + printBytes + sizeof(WCHAR);
    std::vector<unsigned char> bytes(offsetof(MountPointReparseBuffer, PathBuffer) + pathBytes, 0);
    auto* buffer = reinterpret_cast<MountPointReparseBuffer*>(bytes.data());
    buffer->ReparseTag = IO_REPARSE_TAG_MOUNT_POINT;
    // The data length counts everything after the 8-byte header of tag, length and reserved: the
    // four name offsets and lengths (8 bytes) plus the path area, 36 for the example above.
    buffer->ReparseDataLength = static_cast<WORD>(8 + pathBytes);
    buffer->SubstituteNameOffset = 0;
    buffer->SubstituteNameLength = static_cast<WORD>(substituteBytes);
    // The print name starts after the substitute name and its null; the recorded lengths leave the
    // nulls out.
    buffer->PrintNameOffset = static_cast<WORD>(substituteBytes + sizeof(WCHAR));
    buffer->PrintNameLength = static_cast<WORD>(printBytes);
    // The nulls between and after the names are the zero bytes the vector was filled with.
    std::memcpy(buffer->PathBuffer, substituteName.c_str(), substituteBytes);
    std::memcpy(reinterpret_cast<unsigned char*>(buffer->PathBuffer) + buffer->PrintNameOffset, printName.c_str(),
                printBytes);
    DWORD ignored = 0;
    const bool made = DeviceIoControl(folder, FSCTL_SET_REPARSE_POINT, bytes.data(), static_cast<DWORD>(bytes.size()),
                                      nullptr, 0, &ignored, nullptr) != FALSE;
    CloseHandle(folder);
    if (!made)
        RemoveDirectoryA(link.c_str());
    return made;
}

} // namespace

// True when path now exists as a reparse point (some systems report success for a link they
// did not make).
static bool isReparsePoint(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

std::string makeDirectoryLink(const std::string& link, const std::string& target)
{
    // 0x2: SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE, for systems in developer mode.
    if (CreateSymbolicLinkA(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY | 0x2) && isReparsePoint(link))
        return "symbolic link";
    return makeJunction(link, target) && isReparsePoint(link) ? "junction" : "";
}

ReadBlock::ReadBlock(const std::string& file) : path(file)
{
    // Share mode 0 makes any later open of the file fail while held is open; OPEN_EXISTING leaves
    // a missing file alone with blocking false.
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE)
        return;
    handle = held;
    // The probe asks only for reading and shares freely, so it fails only because of held, and
    // blocking comes from a real attempt.
    HANDLE probe = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    blocking = probe == INVALID_HANDLE_VALUE;
    if (probe != INVALID_HANDLE_VALUE)
        CloseHandle(probe);
}

ReadBlock::~ReadBlock()
{
    // handle stays null when the first open failed, so there is nothing to close.
    if (handle != nullptr)
        CloseHandle(static_cast<HANDLE>(handle));
}

} // namespace testsupport
