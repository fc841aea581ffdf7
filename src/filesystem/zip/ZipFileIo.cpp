// The minizip I/O table of the zip package: end-record scan, the one-read cache of the file's
// tail, and block-buffered positional reads for everything else.
#include "filesystem/zip/ZipFileIo.h"

#include <algorithm>
#include <cstring>

namespace tarnwick::filesystem {

namespace {

// The end record with the longest comment, plus the zip64 locator before it.
constexpr std::size_t tailBytes = 0xFFFF + 22 + 20;
// File reads smaller than the read-ahead fetch this much (at most the block buffer) at once.
constexpr std::size_t blockBytes = 64 * 1024;
constexpr std::size_t defaultReadAhead = 512;

constexpr std::uint32_t endRecordSignature = 0x06054b50;
constexpr std::uint32_t zip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t zip64EndRecordSignature = 0x06064b50;

std::uint32_t le32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint64_t le64(const unsigned char* p)
{
    return static_cast<std::uint64_t>(le32(p)) | static_cast<std::uint64_t>(le32(p + 4)) << 32;
}

unsigned char* allocate(std::size_t bytes)
{
    return static_cast<unsigned char*>(std::malloc(bytes > 0 ? bytes : 1));
}

} // namespace

ZipFileIo::ZipFileIo() : readAhead(defaultReadAhead)
{
    table.zopen64_file = &ZipFileIo::openCallback;
    table.zread_file = &ZipFileIo::readCallback;
    table.zwrite_file = &ZipFileIo::writeCallback;
    table.ztell64_file = &ZipFileIo::tellCallback;
    table.zseek64_file = &ZipFileIo::seekCallback;
    table.zclose_file = &ZipFileIo::closeCallback;
    table.zerror_file = &ZipFileIo::errorCallback;
    table.opaque = this;
}

ZipFileIo::~ZipFileIo() { closeFile(); }

voidpf ZCALLBACK ZipFileIo::openCallback(voidpf opaque, const void* filename, int mode)
{
    auto* self = static_cast<ZipFileIo*>(opaque);
    const int access = mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER;
    if (filename == nullptr || access != ZLIB_FILEFUNC_MODE_READ || self->file.isOpen())
        return nullptr;
    return self->openFile(static_cast<const char*>(filename)) ? self : nullptr;
}

uLong ZCALLBACK ZipFileIo::readCallback(voidpf, voidpf stream, void* buf, uLong size)
{
    auto* self = static_cast<ZipFileIo*>(stream);
    // The reader asks for most central-directory fields one byte at a time.
    const unsigned char* at = self->cursor;
    if (at != nullptr && size <= static_cast<uLong>(self->cacheEnd - at)) {
        if (size == 1)
            *static_cast<unsigned char*>(buf) = *at;
        else
            std::memcpy(buf, at, size);
        self->cursor = at + size;
        return size;
    }
    return self->readSlow(buf, size);
}

uLong ZCALLBACK ZipFileIo::writeCallback(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK ZipFileIo::tellCallback(voidpf, voidpf stream)
{
    return static_cast<ZipFileIo*>(stream)->position();
}

long ZCALLBACK ZipFileIo::seekCallback(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* self = static_cast<ZipFileIo*>(stream);
    std::uint64_t target;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        target = offset;
        self->lastAbsoluteSeek = offset;
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        // Offsets are unsigned; a step back arrives wrapped and wraps back here.
        target = self->position() + offset;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        target = self->file.size() + offset;
        break;
    default:
        return -1;
    }
    self->setPosition(target);
    return 0;
}

int ZCALLBACK ZipFileIo::closeCallback(voidpf, voidpf stream)
{
    static_cast<ZipFileIo*>(stream)->closeFile();
    return 0;
}

int ZCALLBACK ZipFileIo::errorCallback(voidpf, voidpf stream)
{
    return static_cast<ZipFileIo*>(stream)->failed ? 1 : 0;
}

bool ZipFileIo::openFile(const char* path)
{
    if (!file.open(path))
        return false;
    failed = false;
    lastAbsoluteSeek = 0;
    block.reset(allocate(blockBytes));
    blockLength = 0;
    if (!block) {
        file.close();
        return false;
    }
    loadCache();
    setPosition(0);
    return true;
}

void ZipFileIo::loadCache()
{
    const std::uint64_t fileSize = file.size();
    const std::size_t tailLength = static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, tailBytes));
    const std::uint64_t tailStart = fileSize - tailLength;
    Bytes tail(allocate(tailLength));
    if (!tail || file.readAt(tailStart, tail.get(), tailLength) != tailLength)
        return;

    // The directory's size, for sizing the index: the last end-record signature wins, as in
    // the reader's own search.
    const unsigned char* t = tail.get();
    std::size_t record = tailLength;
    for (std::size_t i = tailLength >= 22 ? tailLength - 22 + 1 : 0; i-- > 0;) {
        if (le32(t + i) == endRecordSignature) {
            record = i;
            break;
        }
    }
    if (record < tailLength) {
        std::uint64_t directoryEnd = tailStart + record;
        std::uint64_t directorySize = le32(t + record + 12);
        if (record >= 20 && le32(t + record - 20) == zip64LocatorSignature) {
            const std::uint64_t zip64Record = le64(t + record - 20 + 8);
            unsigned char fields[56];
            if (zip64Record <= fileSize && fileSize - zip64Record >= sizeof fields &&
                file.readAt(zip64Record, fields, sizeof fields) == sizeof fields &&
                le32(fields) == zip64EndRecordSignature) {
                directoryEnd = zip64Record;
                directorySize = le64(fields + 40);
            }
        }
        if (directorySize <= directoryEnd)
            centralDirectorySize = directorySize;
    }
    cache = std::move(tail);
    cacheStart = tailStart;
    cacheLength = tailLength;
}

std::size_t ZipFileIo::readAt(std::uint64_t offset, void* buffer, std::size_t count)
{
    if (cache && offset >= cacheStart && offset - cacheStart <= cacheLength) {
        const std::size_t inCache = std::min<std::size_t>(count, cacheLength - static_cast<std::size_t>(offset - cacheStart));
        if (inCache == count || cacheStart + cacheLength == file.size()) {
            std::memcpy(buffer, cache.get() + (offset - cacheStart), inCache);
            return inCache;
        }
    }
    return file.readAt(offset, buffer, count);
}

void ZipFileIo::releaseCache()
{
    const std::uint64_t at = position();
    cursor = nullptr;
    cacheEnd = nullptr;
    cache.reset();
    cacheLength = 0;
    filePosition = at;
}

void ZipFileIo::setReadAhead(std::size_t bytes)
{
    readAhead = bytes == 0 ? defaultReadAhead : std::min(std::max(bytes, defaultReadAhead), blockBytes);
}

void ZipFileIo::closeFile()
{
    releaseCache();
    block.reset();
    blockLength = 0;
    file.close();
}

std::uint64_t ZipFileIo::position() const
{
    return cursor != nullptr ? cacheStart + static_cast<std::uint64_t>(cursor - cache.get()) : filePosition;
}

void ZipFileIo::setPosition(std::uint64_t target)
{
    if (cache && target >= cacheStart && target - cacheStart < cacheLength) {
        cursor = cache.get() + (target - cacheStart);
        cacheEnd = cache.get() + cacheLength;
    } else {
        cursor = nullptr;
        filePosition = target;
    }
}

uLong ZipFileIo::readSlow(void* buf, uLong size)
{
    const std::uint64_t at = position();
    unsigned char* out = static_cast<unsigned char*>(buf);
    std::size_t got;
    if (at >= file.size()) {
        // Nothing lies past the end measured at opening; a damaged directory can make the
        // reader ask for bytes there many thousand times, and none of that reaches the system.
        got = 0;
    } else if (blockLength > 0 && at >= blockStart && at - blockStart <= blockLength &&
        size <= blockLength - (at - blockStart)) {
        std::memcpy(out, block.get() + (at - blockStart), size);
        got = size;
    } else if (size >= readAhead || !block) {
        got = file.readAt(at, out, size);
    } else {
        blockLength = file.readAt(at, block.get(), readAhead);
        blockStart = at;
        got = std::min<std::size_t>(size, blockLength);
        std::memcpy(out, block.get(), got);
    }
    // The reader takes a short read for success unless the error flag is up, and every zip
    // structure it reads must be complete, so a read cut short by the end of the file (or by
    // a read error) raises the flag, as a stream's error indicator would.
    if (got < size)
        failed = true;
    setPosition(at + got);
    return static_cast<uLong>(got);
}

} // namespace tarnwick::filesystem
