// Win32 implementation of ZipRawFile (filesystem/zip/ZipFileIo.h): CreateFileA and positional
// ReadFile calls.
#include "filesystem/zip/ZipFileIo.h"

#include <windows.h>

namespace tarnwick::filesystem {

namespace {
HANDLE toHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
} // namespace

bool ZipRawFile::open(const char* path)
{
    close();
    // Directories are refused: without backup semantics CreateFileA cannot open them.
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size;
    // On failure the handle is closed, so the object stays closed.
    if (!GetFileSizeEx(file, &size) || size.QuadPart < 0) {
        CloseHandle(file);
        return false;
    }
    handle = reinterpret_cast<std::intptr_t>(file);
    length = static_cast<std::uint64_t>(size.QuadPart);
    // 100-nanosecond intervals since 1601 to seconds since 1970, as the C runtime's status
    // call gives them.
    FILETIME written;
    // If the time cannot be read, hasModified stays false and modified keeps its earlier value.
    hasModified = GetFileTime(file, nullptr, nullptr, &written) != FALSE;
    if (hasModified) {
        const std::int64_t ticks = static_cast<std::int64_t>((static_cast<std::uint64_t>(written.dwHighDateTime) << 32) |
                                                             written.dwLowDateTime);
        // For example, ticks of 116444736010000000 gives (10000000) / 10000000 = 1 second. The
        // division truncates toward zero, so times before 1970 round up.
        modified = (ticks - 116444736000000000LL) / 10000000LL;
    }
    opened = true;
    return true;
}

void ZipRawFile::close()
{
    if (opened)
        CloseHandle(toHandle(handle));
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
    while (done < count) {
        const std::uint64_t at = offset + done;
        // An offset in the OVERLAPPED record makes each ReadFile positional. The 64-bit offset is
        // split into two 32-bit halves, so 0x100000005 becomes Offset 5 and OffsetHigh 1.
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        const std::size_t rest = count - done;
        // ReadFile takes a DWORD count, so each call asks for at most 1 GiB; a 3 GiB request takes
        // three passes.
        const DWORD chunk = rest > (1u << 30) ? (1u << 30) : static_cast<DWORD>(rest);
        DWORD got = 0;
        // An error, or zero bytes at end of file, ends the loop; the bytes read so far are
        // returned.
        if (!ReadFile(toHandle(handle), out + done, chunk, &got, &where) || got == 0)
            break;
        done += got;
    }
    return done;
}

} // namespace tarnwick::filesystem
