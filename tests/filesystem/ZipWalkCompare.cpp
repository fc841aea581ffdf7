// Test support: the reader's walk over a central directory and its comparison with the
// package's direct walk (see ZipWalkCompare.h).
#include "ZipWalkCompare.h"

#include "filesystem/zip/ZipDirectory.h"
#include "filesystem/zip/ZipFileIo.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tarnwick::filesystem {

namespace {

// A 16-bit member count of 0xFFFF may stand for more members: walk on to the end.
constexpr std::uint64_t overflowedCount = 0xFFFF;
constexpr std::uint64_t maxMemberSize = 0x7FFFFFFF;

std::size_t keyLength(const char* name, std::size_t length)
{
    const void* zero = std::memchr(name, 0, length);
    return zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - name) : length;
}

// Fills index by one walk over the archive at path, through a reader of its own; false when
// the archive does not open.
bool indexWith(bool direct, const std::string& path, ZipIndex& index)
{
    ZipFileIo io;
    unzFile handle = unzOpen2_64(path.c_str(), io.functions());
    if (handle == nullptr)
        return false;
    if (direct)
        walkDirectory(io, findDirectoryStart(handle, io), index);
    else
        walkWithReader(handle, index);
    unzClose(handle);
    return true;
}

std::string describe(std::size_t i, const ZipIndex& index)
{
    const ZipFileEntry& e = index.entryAt(i);
    return "member " + std::to_string(i) + " \"" + std::string(index.keyAt(i)) + "\" size " + std::to_string(e.size) +
           " at " + std::to_string(e.directoryOffset) + "/" + std::to_string(e.number);
}

} // namespace

void walkWithReader(unzFile handle, ZipIndex& index)
{
    unz_global_info64 global;
    if (handle == nullptr || unzGetGlobalInfo64(handle, &global) != UNZ_OK)
        return;
    const std::uint64_t count = global.number_entry;
    const bool toDirectoryEnd = count == overflowedCount;
    // Back to the first member (where opening left the handle); when its record cannot be
    // read, neither can the name below.
    unzGoToFirstFile(handle);
    char name[ZipIndex::maxKeyLength + 1] = {};
    for (std::uint64_t i = 0; i < count || toDirectoryEnd; ++i) {
        if (i != 0 && unzGoToNextFile(handle) != UNZ_OK)
            break;
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(handle, &info, name, ZipIndex::maxKeyLength, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        if (info.uncompressed_size == 0 || info.uncompressed_size > maxMemberSize)
            continue;
        ZipFileEntry entry;
        entry.size = static_cast<std::uint32_t>(info.uncompressed_size);
        unz64_file_pos position;
        if (unzGetFilePos64(handle, &position) != UNZ_OK)
            continue;
        entry.directoryOffset = position.pos_in_zip_directory;
        entry.number = static_cast<std::uint32_t>(position.num_of_file);
        // The reader cuts long names to the buffer and ends shorter ones with a 0.
        index.add(name, keyLength(name, ZipIndex::maxKeyLength), entry);
    }
}

std::string compareWalks(const std::string& archivePath)
{
    ZipIndex direct, reader;
    const bool openedDirect = indexWith(true, archivePath, direct);
    const bool openedReader = indexWith(false, archivePath, reader);
    if (openedDirect != openedReader)
        return "the archive opened for one walk only";
    for (std::size_t i = 0; i < std::max(direct.size(), reader.size()); ++i) {
        if (i >= direct.size())
            return "direct walk lacks " + describe(i, reader);
        if (i >= reader.size())
            return "direct walk adds " + describe(i, direct);
        const ZipFileEntry& a = direct.entryAt(i);
        const ZipFileEntry& b = reader.entryAt(i);
        if (direct.keyAt(i) != reader.keyAt(i) || a.size != b.size ||
            a.directoryOffset != b.directoryOffset || a.number != b.number)
            return "direct walk gives " + describe(i, direct) + ", the reader " + describe(i, reader);
    }
    return "";
}

} // namespace tarnwick::filesystem
