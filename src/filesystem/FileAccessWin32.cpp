// Win32 implementation of filesystem/FileAccess.h.
#include "filesystem/FileAccess.h"

#include <windows.h>
#include <sys/stat.h>

namespace tarnwick::filesystem::platform {

// The path is returned unchanged, and the ANSI Win32 and C runtime calls below get the caller's
// text exactly as written.
std::string nativePath(const std::string& path)
{
    return path;
}

std::FILE* openForReading(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return nullptr;
    struct _stat64 status {};
    // The open stream is kept only when _fstat64 on its descriptor succeeds and shows no directory
    // bit. Otherwise it is closed here, so no stream leaks, and the caller gets nullptr just as
    // for a missing file.
    if (_fstat64(_fileno(file), &status) != 0 || (status.st_mode & _S_IFDIR) != 0) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

std::int64_t measureFile(std::FILE* file)
{
    // The size is the offset of the end. The stream is then rewound to offset 0, so a caller reads
    // from the start afterwards. A failed seek gives -1. For a 5120-byte file the result is 5120,
    // with the position at 0.
    if (_fseeki64(file, 0, SEEK_END) != 0)
        return -1;
    const std::int64_t end = _ftelli64(file);
    if (_fseeki64(file, 0, SEEK_SET) != 0)
        return -1;
    return end;
}

bool fileModifyTime(std::FILE* file, std::int64_t& seconds)
{
    struct _stat64 status {};
    // On failure seconds is left as the caller set it.
    if (_fstat64(_fileno(file), &status) != 0)
        return false;
    seconds = static_cast<std::int64_t>(status.st_mtime);
    return true;
}

bool pathExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool isDirectory(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // The INVALID_FILE_ATTRIBUTES test must come first, because that value has every bit set,
    // including the directory bit.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::vector<DirEntry> findEntries(const std::string& query)
{
    std::vector<DirEntry> entries;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(query.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return entries;
    // This is a do-while loop because FindFirstFileA has already filled data with the first entry.
    do {
        entries.push_back(DirEntry{data.cFileName, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                                   (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0});
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return entries;
}

bool directoryIdentity(const std::string& path, DirectoryId& id)
{
    // Opening a directory needs backup semantics; no access right is asked for.
    HANDLE handle = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // The handle is opened with zero access and all share modes, so it does not block other users
    // of the directory.
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION information;
    const bool known = GetFileInformationByHandle(handle, &information) != FALSE &&
                       (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    CloseHandle(handle);
    if (!known)
        return false;
    id.volume = information.dwVolumeSerialNumber;
    // The two 32-bit halves form one index. For example, high 0x1 and low 0x2 give 0x100000002.
    // Together with the volume serial, it names a directory whatever path spelling reached it.
    id.file = (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
    return true;
}

std::vector<DirEntry> listDirectory(const std::string& folder, const std::string& pattern)
{
    return findEntries(folder.empty() ? pattern : folder + "/" + pattern);
}

} // namespace tarnwick::filesystem::platform
