// The walk over an archive's central directory: records parsed directly from a bounded window
// of the file.
//
// The direct walk does, record by record, what the reader does when the index steps to the
// next member and asks for its name (1023 bytes of buffer, no extra field, no comment): the
// 46 fixed bytes must carry the record signature; the name is read; the extra field is
// scanned for a ZIP64 block, which replaces a size or offset of 0xFFFFFFFF with its 64-bit
// value (and, as in the reader, is not skipped past when it holds more); a read that would
// go past the end of the file ends the walk. The next record lies at 46 + name + extra +
// comment bytes further. The reader's own member-by-member walk (kept in the tests as the
// reference this one must equal) calls its I/O layer once per field; with this walk
// (and the one-probe insert of ZipIndex) the start-up of bench/startup_bench.cpp on four
// archives of 50,000 members took 149 ms of processor time instead of 333 ms.
#include "filesystem/zip/ZipDirectory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace tarnwick::filesystem {

namespace {

constexpr std::uint32_t recordSignature = 0x02014b50;
constexpr std::size_t fixedBytes = 46;
constexpr std::uint64_t overflowedCount = 0xFFFF;
constexpr std::uint64_t maxMemberSize = 0x7FFFFFFF;
constexpr std::uint32_t notInField = 0xFFFFFFFFu;
// The directory is read in pieces of this size, into one buffer reused for the whole walk:
// small enough that its pages cost little to touch, large enough that a directory of 50,000
// members takes about 70 reads.
constexpr std::size_t windowBytes = 64 * 1024;

std::uint32_t le16(const unsigned char* p) { return static_cast<std::uint32_t>(p[0] | p[1] << 8); }

std::uint32_t le32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint64_t le64(const unsigned char* p)
{
    return static_cast<std::uint64_t>(le32(p)) | static_cast<std::uint64_t>(le32(p + 4)) << 32;
}

// A window of the file: bytes [start, start + length) in a buffer of windowBytes.
class Window {
public:
    explicit Window(ZipFileIo& io) : io(io), fileSize(io.fileSize()), buffer(static_cast<unsigned char*>(std::malloc(windowBytes)))
    {
        if (!buffer)
            throw std::bad_alloc();
    }

    // The count bytes at offset (count <= windowBytes), or null when they are not all in the
    // file (or could not be read).
    const unsigned char* at(std::uint64_t offset, std::size_t count)
    {
        if (offset >= start && offset - start <= length && count <= length - (offset - start))
            return buffer.get() + (offset - start);
        if (offset > fileSize || count > fileSize - offset)
            return nullptr;
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(windowBytes, fileSize - offset));
        start = offset;
        length = io.readAt(offset, buffer.get(), wanted);
        return count <= length ? buffer.get() : nullptr;
    }

private:
    struct FreeDeleter {
        void operator()(unsigned char* p) const { std::free(p); }
    };
    ZipFileIo& io;
    std::uint64_t fileSize;
    std::unique_ptr<unsigned char, FreeDeleter> buffer;
    std::uint64_t start = 0;
    std::size_t length = 0;
};

// An archive of one member whose 32-bit size is 0xFFFFFFFF and whose ZIP64 block gives 5, with
// no member data: central directory at offset 0, end record after it.
const unsigned char probeArchive[] = {
    0x50, 0x4b, 0x01, 0x02, 0x2d, 0x00, 0x2d, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // record
    0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0x01, 0x00, 0x0c, 0x00, // sizes
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x61,       // name a
    0x01, 0x00, 0x08, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                         // ZIP64
    0x50, 0x4b, 0x05, 0x06, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x3b, 0x00, 0x00, 0x00, // end
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

struct ProbeFile {
    std::size_t position = 0;
};

voidpf ZCALLBACK probeOpen(voidpf opaque, const void*, int) { return opaque; }
uLong ZCALLBACK probeRead(voidpf, voidpf stream, void* buf, uLong size)
{
    auto* file = static_cast<ProbeFile*>(stream);
    const std::size_t left = file->position < sizeof probeArchive ? sizeof probeArchive - file->position : 0;
    const std::size_t count = std::min<std::size_t>(size, left);
    if (count > 0)
        std::memcpy(buf, probeArchive + file->position, count);
    file->position += count;
    return static_cast<uLong>(count);
}
uLong ZCALLBACK probeWrite(voidpf, voidpf, const void*, uLong) { return 0; }
ZPOS64_T ZCALLBACK probeTell(voidpf, voidpf stream) { return static_cast<ProbeFile*>(stream)->position; }
long ZCALLBACK probeSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* file = static_cast<ProbeFile*>(stream);
    const ZPOS64_T base = origin == ZLIB_FILEFUNC_SEEK_SET ? 0 : origin == ZLIB_FILEFUNC_SEEK_CUR ? file->position : sizeof probeArchive;
    file->position = static_cast<std::size_t>(base + offset);
    return 0;
}
int ZCALLBACK probeClose(voidpf, voidpf) { return 0; }
int ZCALLBACK probeError(voidpf, voidpf) { return 0; }

bool askReaderAboutZip64Sizes()
{
    ProbeFile file;
    zlib_filefunc64_def table{};
    table.zopen64_file = probeOpen;
    table.zread_file = probeRead;
    table.zwrite_file = probeWrite;
    table.ztell64_file = probeTell;
    table.zseek64_file = probeSeek;
    table.zclose_file = probeClose;
    table.zerror_file = probeError;
    table.opaque = &file;
    unzFile handle = unzOpen2_64("probe", &table);
    if (handle == nullptr)
        return false;
    unz_file_info64 info;
    const bool applied = unzGetCurrentFileInfo64(handle, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK &&
                         info.uncompressed_size == 5;
    unzClose(handle);
    return applied;
}

// Length of the key the reader's name buffer gives: the name up to its first zero byte.
std::size_t keyLength(const unsigned char* name, std::size_t length)
{
    const void* zero = std::memchr(name, 0, length);
    return zero != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - name) : length;
}

} // namespace

bool readerAppliesZip64Sizes()
{
    static const bool applies = askReaderAboutZip64Sizes();
    return applies;
}

ZipDirectoryStart findDirectoryStart(unzFile handle, const ZipFileIo& io)
{
    ZipDirectoryStart start;
    unz_global_info64 global;
    if (handle == nullptr || unzGetGlobalInfo64(handle, &global) != UNZ_OK)
        return start;
    start.memberCount = global.number_entry;
    // Fails exactly when the reader could not read the first record while opening.
    if (unzGetFilePos64(handle, &start.first) != UNZ_OK)
        return start;
    // Opening ends by reading the first record, which starts with an absolute seek to it.
    start.bytesBefore = io.lastSeekTarget() - start.first.pos_in_zip_directory;
    start.readable = true;
    return start;
}

namespace {

// Byte offsets of the fields of a central directory record that the walk reads; the name,
// the extra field and the comment follow the fixed part in that order.
namespace field {
constexpr std::size_t compressedSize = 20;
constexpr std::size_t size = 24;
constexpr std::size_t nameLength = 28;
constexpr std::size_t extraLength = 30;
constexpr std::size_t commentLength = 32;
constexpr std::size_t localHeader = 42;
} // namespace field

// The three fields of a record that a ZIP64 block may replace.
struct RecordSizes {
    std::uint64_t size;
    std::uint64_t compressedSize;
    std::uint64_t localHeader;
};

// Scans the extra field of extraLength bytes at offset for a ZIP64 block and, where the reader
// applies them, takes its 64-bit values for the fields that hold 0xFFFFFFFF (size, compressed
// size, local header offset, in that order). Like the reader, it reads such a block from its
// start but does not skip past it, so the scan goes on at whatever follows the values it read.
// False when a block header or value lies beyond the end of the file: the walk ends there.
bool applyZip64Block(Window& window, std::uint64_t offset, std::uint32_t extraLength, bool zip64Sizes,
                     RecordSizes& sizes)
{
    std::uint64_t at = offset;
    for (std::uint32_t scanned = 0; scanned < extraLength;) {
        const unsigned char* header = window.at(at, 4);
        if (header == nullptr)
            return false;
        const std::uint32_t id = le16(header);
        const std::uint32_t dataSize = le16(header + 2);
        at += 4;
        if (id == 0x0001) {
            for (std::uint64_t* value : {&sizes.size, &sizes.compressedSize, &sizes.localHeader}) {
                if (!zip64Sizes || *value != notInField)
                    continue;
                const unsigned char* bytes = window.at(at, 8);
                if (bytes == nullptr)
                    return false;
                *value = le64(bytes);
                at += 8;
            }
        } else {
            at += dataSize;
        }
        scanned += 4 + dataSize;
    }
    return true;
}

void walkRecords(ZipFileIo& io, const ZipDirectoryStart& start, ZipIndex& index)
{
    Window window(io);
    const bool zip64Sizes = readerAppliesZip64Sizes();
    const bool toDirectoryEnd = start.memberCount == overflowedCount;
    std::uint64_t position = start.first.pos_in_zip_directory;
    // Every record takes at least 46 bytes of the file, so a number beyond 32 bits would need a
    // directory of some 200 GB; the walk ends there all the same, as an entry holds 32 bits.
    for (std::uint64_t number = 0; (number < start.memberCount || toDirectoryEnd) && number <= 0xFFFFFFFFu; ++number) {
        const std::uint64_t offset = position + start.bytesBefore;
        const unsigned char* record = window.at(offset, fixedBytes);
        if (record == nullptr || le32(record) != recordSignature)
            return;
        RecordSizes sizes{le32(record + field::size), le32(record + field::compressedSize),
                          le32(record + field::localHeader)};
        const std::uint32_t nameLength = le16(record + field::nameLength);
        const std::uint32_t extraLength = le16(record + field::extraLength);
        const std::uint32_t commentLength = le16(record + field::commentLength);
        const std::uint64_t advance = fixedBytes + nameLength + extraLength + commentLength;

        // The name: up to the buffer's 1023 bytes. Fetched before the extra field, as the
        // window may move on for it.
        const std::size_t nameRead = std::min<std::size_t>(nameLength, ZipIndex::maxKeyLength);
        const std::uint64_t nameOffset = offset + fixedBytes;
        if (nameRead > 0 && window.at(nameOffset, nameRead) == nullptr)
            return;
        if (extraLength != 0 && !applyZip64Block(window, nameOffset + nameLength, extraLength, zip64Sizes, sizes))
            return;

        if (sizes.size != 0 && sizes.size <= maxMemberSize) {
            // The window holds the name unless the extra field moved it; then fetch it again.
            const unsigned char* name = nameRead > 0 ? window.at(nameOffset, nameRead) : nullptr;
            if (nameRead > 0 && name == nullptr)
                return;
            ZipFileEntry entry;
            entry.size = static_cast<std::uint32_t>(sizes.size);
            entry.number = static_cast<std::uint32_t>(number);
            entry.directoryOffset = position;
            static const char empty = 0;
            const char* text = name != nullptr ? reinterpret_cast<const char*>(name) : &empty;
            index.stage(text, name != nullptr ? keyLength(name, nameRead) : 0, entry);
            if (index.stagedCount() == ZipIndex::stageCapacity)
                index.commit();
        }
        position += advance;
    }
}

} // namespace

ZipDirectorySample sampleDirectory(ZipFileIo& io, const ZipDirectoryStart& start)
{
    ZipDirectorySample sample;
    if (!start.readable)
        return sample;
    Window window(io);
    const std::uint64_t first = start.first.pos_in_zip_directory + start.bytesBefore;
    const unsigned char* piece = window.at(first, fixedBytes);
    if (piece == nullptr)
        return sample;
    // The window now holds as much of the directory as one read gives.
    for (std::uint64_t offset = first;;) {
        const unsigned char* record = window.at(offset, fixedBytes);
        if (record != piece + (offset - first) || le32(record) != recordSignature)
            break;
        const std::uint32_t nameLength = le16(record + field::nameLength);
        const std::uint64_t advance = fixedBytes + nameLength + le16(record + field::extraLength) +
                                      le16(record + field::commentLength);
        if (window.at(offset, static_cast<std::size_t>(std::min<std::uint64_t>(advance, windowBytes))) != record ||
            advance > windowBytes)
            break;
        ++sample.records;
        sample.bytes += advance;
        sample.nameBytes += std::min<std::uint32_t>(nameLength, ZipIndex::maxKeyLength);
        offset += advance;
    }
    return sample;
}

void walkDirectory(ZipFileIo& io, const ZipDirectoryStart& start, ZipIndex& index)
{
    if (!start.readable)
        return;
    walkRecords(io, start, index);
    index.commit();
}

} // namespace tarnwick::filesystem
