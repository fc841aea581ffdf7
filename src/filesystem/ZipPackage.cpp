// Zip archive package: opening and indexing the archive, lookups, suffix listing and the
// storage-order sort of load requests.
#include "filesystem/ZipPackage.h"

#include "filesystem/ZipInputBuffer.h"
#include "support/Logger.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace tarnwick::filesystem {

namespace {

// Fixed part of one central-directory entry; bounds the member count the directory can hold.
constexpr std::uint64_t directoryEntryBytes = 46;
// Members of this size or more do not fit the streams' signed 32-bit sizes.
constexpr std::uint64_t maxMemberSize = 0x7FFFFFFF;
// The member count of an end record whose 16-bit field overflowed.
constexpr std::uint64_t overflowedCount = 0xFFFF;

std::string toKey(const std::string& name)
{
    std::string key = name;
    for (char& c : key)
        c = static_cast<char>(zipKeyByte(static_cast<unsigned char>(c)));
    return key;
}

} // namespace

ZipPackage::ZipPackage(const std::string& archivePath)
    : archiveName(archivePath), data(std::make_shared<ZipData>()), emptyStream(std::make_shared<EmptyBuffer>())
{
    try {
        data->archiveName = archiveName;
        data->io = std::make_unique<ZipFileIo>();
        data->handle = unzOpen2_64(archiveName.c_str(), data->io->functions());
    } catch (const std::exception&) {
        data->handle = nullptr;
    }
    if (data->handle == nullptr)
        util::Logger::getInstance().error("Zip archive " + archiveName + " could not be opened.");
    else
        buildIndex();
    archiveModifyTime = getFileModifyTime(archiveName);
}

ZipPackage::~ZipPackage() = default;

void ZipPackage::buildIndex()
{
    unzFile handle = data->handle;
    ZipFileIo& io = *data->io;
    ZipIndex& index = data->index;
    unz_global_info64 global;
    if (unzGetGlobalInfo64(handle, &global) == UNZ_OK) {
        // An end record without ZIP64 records gives 0xFFFF for any count from 65,535 up, and
        // the reader then walks on to the end of the directory; so does the index.
        const std::uint64_t count = global.number_entry;
        const bool toDirectoryEnd = count == overflowedCount;
        // Size the index from the directory; the member count alone may be damaged.
        const std::uint64_t directory = io.directorySize();
        const std::uint64_t bound = directory > 0 ? directory / directoryEntryBytes : overflowedCount;
        const std::uint64_t entries = toDirectoryEnd ? bound : std::min(count, bound);
        const std::uint64_t names = directory > entries * directoryEntryBytes ? directory - entries * directoryEntryBytes : 0;
        try {
            index.reserve(static_cast<std::size_t>(entries), static_cast<std::size_t>(std::min<std::uint64_t>(names, io.cachedBytes())));
        } catch (const std::exception&) {
            // Without the room asked for, the index grows as members arrive.
        }

        // A directory too large to be held in memory is read in large pieces.
        io.setReadAhead(std::size_t{1} << 20);
        char name[ZipIndex::maxKeyLength + 1] = {};
        try {
            for (std::uint64_t i = 0; i < count || toDirectoryEnd; ++i) {
                if (i != 0 && unzGoToNextFile(handle) != UNZ_OK)
                    break;
                unz_file_info64 info;
                if (unzGetCurrentFileInfo64(handle, &info, name, ZipIndex::maxKeyLength, nullptr, 0, nullptr, 0) != UNZ_OK)
                    break;
                // Empty members and directory entries are left out, and so are members too
                // large for a stream.
                if (info.uncompressed_size == 0 || info.uncompressed_size > maxMemberSize)
                    continue;
                ZipFileEntry entry;
                entry.size = static_cast<std::uint32_t>(info.uncompressed_size);
                if (unzGetFilePos64(handle, &entry.filePosition) != UNZ_OK)
                    continue;
                // The reader cuts long names to the buffer and ends shorter ones with a 0.
                const void* end = std::memchr(name, 0, ZipIndex::maxKeyLength);
                const std::size_t length = end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - name)
                                                          : ZipIndex::maxKeyLength;
                index.add(name, length, entry);
            }
        } catch (const std::exception&) {
            index.clear();
            util::Logger::getInstance().error("ZipPackage::ZipPackage - Not enough memory to index the archive.");
            util::Logger::getInstance().debug(archiveName);
        }
    }
    // Members are found through the index from now on; the directory copy is not needed.
    io.setReadAhead(0);
    io.releaseCache();
    try {
        index.shrinkToFit();
    } catch (const std::exception&) {
        // Keeping the larger buffers is harmless.
    }
}

bool ZipPackage::isArchive() { return true; }

bool ZipPackage::fileExists(const std::string& name) { return data->index.find(name) != nullptr; }

bool ZipPackage::directoryExists(const std::string&) { return false; }

void ZipPackage::findFiles(const std::string& dir, const std::string& pattern, IFileList& list)
{
    try {
        const std::string prefix = toKey(dir);
        const std::string wildcard = toKey(pattern);
        if (wildcard.empty())
            return;
        const std::size_t star = wildcard.find('*');
        if (star != std::string::npos && wildcard.find('*', star + 1) != std::string::npos)
            return;
        const std::string suffix = star == std::string::npos ? wildcard : wildcard.substr(star + 1);

        const ZipIndex& index = data->index;
        std::vector<std::uint32_t> matches;
        for (std::size_t i = 0; i < index.size(); ++i) {
            const std::string_view key = index.keyAt(i);
            if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0)
                continue;
            const std::size_t slash = key.rfind('/');
            if (slash == std::string_view::npos || suffix.size() >= key.size() - slash)
                continue;
            // The first occurrence within the last component must close the name.
            const std::size_t at = key.find(suffix, slash);
            if (at == std::string_view::npos || at + suffix.size() != key.size())
                continue;
            matches.push_back(static_cast<std::uint32_t>(i));
        }
        std::sort(matches.begin(), matches.end(),
                  [&index](std::uint32_t a, std::uint32_t b) { return index.keyAt(a) < index.keyAt(b); });
        for (std::uint32_t i : matches)
            list.addFile(std::string(index.keyAt(i)));
    } catch (const std::exception&) {
        // Out of memory while listing: the list keeps what was added.
    }
}

InputStream ZipPackage::getFile(const std::string& name)
{
    if (const ZipFileEntry* entry = data->index.find(name)) {
        try {
            return InputStream(std::make_shared<ZipInputBuffer>(data, *entry, archiveModifyTime));
        } catch (const std::exception&) {
            // No memory for the stream: answer as if the member were missing.
        }
    }
    return InputStream(emptyStream);
}

void ZipPackage::sortLoadRequests(std::vector<LoadRequest>& requests)
{
    ZipIndex& index = data->index;
    if (index.empty())
        return;
    for (LoadRequest& request : requests)
        request.archiveEntry = index.find(request.fileName);
    try {
        std::stable_sort(requests.begin(), requests.end(), [](const LoadRequest& a, const LoadRequest& b) {
            if (a.archiveEntry == nullptr || b.archiveEntry == nullptr)
                return a.archiveEntry == nullptr && b.archiveEntry != nullptr;
            const unz64_file_pos& x = a.archiveEntry->filePosition;
            const unz64_file_pos& y = b.archiveEntry->filePosition;
            if (x.pos_in_zip_directory != y.pos_in_zip_directory)
                return x.pos_in_zip_directory < y.pos_in_zip_directory;
            return x.num_of_file < y.num_of_file;
        });
    } catch (const std::exception&) {
        // The batch stays in an order the loader can still serve.
    }
}

} // namespace tarnwick::filesystem
