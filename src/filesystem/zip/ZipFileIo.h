// The file layer beneath minizip's archive reader: one archive file read by position, with the
// central directory and end records answered from a single in-memory read of them.
#pragma once

#include <minizip/ioapi.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace tarnwick::filesystem {

// An archive file opened for positional reads (ZipFileIoPosix.cpp / ZipFileIoWin32.cpp).
// Opening also takes the file's length and modification time from the open handle, so that
// neither needs a second open of the file.
class ZipRawFile {
public:
    ZipRawFile() = default;
    ~ZipRawFile() { close(); }
    ZipRawFile(const ZipRawFile&) = delete;
    ZipRawFile& operator=(const ZipRawFile&) = delete;

    // Opens path for reading; false when it is missing, unreadable or not a regular file.
    bool open(const char* path);
    void close();
    bool isOpen() const { return opened; }
    // Length of the file in bytes, measured when it was opened.
    std::uint64_t size() const { return length; }
    // Last modification (seconds since 1970, UTC), measured when it was opened; false when the
    // system could not give it.
    bool modifyTime(std::int64_t& seconds) const
    {
        seconds = modified;
        return hasModified;
    }
    // Reads up to count bytes at offset; returns how many arrived (fewer at the end of the
    // file or on a read error, 0 past the end).
    std::size_t readAt(std::uint64_t offset, void* buffer, std::size_t count);

private:
    std::intptr_t handle = -1;
    std::uint64_t length = 0;
    std::int64_t modified = 0;
    bool hasModified = false;
    bool opened = false;
};

// A minizip I/O table over one archive file. When the file is opened it reads its last 64 KiB
// (the end records and, in small archives, the whole central directory) into memory with one
// read, so that opening the archive makes no system call per field. Reads elsewhere go to
// the file through a small block buffer. The cached bytes are the file's own, so every read
// answers exactly what the file holds. The central directory of a large archive is never
// copied whole: the index walks it in bounded pieces through readAt (ZipDirectory.h).
class ZipFileIo {
public:
    ZipFileIo();
    ~ZipFileIo();
    ZipFileIo(const ZipFileIo&) = delete;
    ZipFileIo& operator=(const ZipFileIo&) = delete;

    // The table to pass to unzOpen2_64. Only one archive may be open through it at a time.
    zlib_filefunc64_def* functions() { return &table; }

    // Size in bytes of the central directory as its end record gives it, when that fits
    // inside the file; 0 otherwise. Known once the archive is open.
    std::uint64_t directorySize() const { return centralDirectorySize; }
    // Length of the open file.
    std::uint64_t fileSize() const { return file.size(); }
    // The open file's modification time (ZipRawFile::modifyTime); false when none is open.
    bool modifyTime(std::int64_t& seconds) const { return file.isOpen() && file.modifyTime(seconds); }
    // Copies up to count bytes of the file at offset into buffer, from memory when they are
    // cached; returns how many arrived (fewer only at the end of the file or on a read error).
    // Does not move the reader's position.
    std::size_t readAt(std::uint64_t offset, void* buffer, std::size_t count);
    // The target of the reader's latest absolute seek: right after opening, where the first
    // member's directory record lies in the file.
    std::uint64_t lastSeekTarget() const { return lastAbsoluteSeek; }
    // Bytes held in memory for the central directory and the end records.
    std::size_t cachedBytes() const { return cacheLength; }
    // Frees the in-memory copy; later reads go to the file.
    void releaseCache();
    // How many bytes a read from the file fetches at once when the reader asks for less: the
    // caller's estimate of what it will read next at that place (0 restores the small default
    // that fits one central-directory entry). Clamped to the block buffer.
    void setReadAhead(std::size_t bytes);

private:
    struct FreeDeleter {
        void operator()(unsigned char* p) const { std::free(p); }
    };
    using Bytes = std::unique_ptr<unsigned char, FreeDeleter>;

    static voidpf ZCALLBACK openCallback(voidpf opaque, const void* filename, int mode);
    static uLong ZCALLBACK readCallback(voidpf opaque, voidpf stream, void* buf, uLong size);
    static uLong ZCALLBACK writeCallback(voidpf opaque, voidpf stream, const void* buf, uLong size);
    static ZPOS64_T ZCALLBACK tellCallback(voidpf opaque, voidpf stream);
    static long ZCALLBACK seekCallback(voidpf opaque, voidpf stream, ZPOS64_T offset, int origin);
    static int ZCALLBACK closeCallback(voidpf opaque, voidpf stream);
    static int ZCALLBACK errorCallback(voidpf opaque, voidpf stream);

    bool openFile(const char* path);
    void loadCache();
    void closeFile();
    std::uint64_t position() const;
    void setPosition(std::uint64_t target);
    uLong readSlow(void* buf, uLong size);

    zlib_filefunc64_def table{};
    ZipRawFile file;
    bool failed = false; // a read came up short

    // In-memory copy of the file bytes [cacheStart, cacheStart + cacheLength).
    Bytes cache;
    std::uint64_t cacheStart = 0;
    std::size_t cacheLength = 0;
    std::uint64_t centralDirectorySize = 0;
    std::uint64_t lastAbsoluteSeek = 0;

    // The read position: inside the cache, cursor points at it; otherwise cursor is null and
    // filePosition holds it.
    const unsigned char* cursor = nullptr;
    const unsigned char* cacheEnd = nullptr;
    std::uint64_t filePosition = 0;

    // Recently read file bytes [blockStart, blockStart + blockLength).
    Bytes block;
    std::uint64_t blockStart = 0;
    std::size_t blockLength = 0;
    std::size_t readAhead;
};

} // namespace tarnwick::filesystem
