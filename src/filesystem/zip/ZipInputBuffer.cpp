// Lazy whole-member inflate and byte delivery of a zip archive member.
#include "filesystem/zip/ZipInputBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace tarnwick::filesystem {

ZipInputBuffer::ZipInputBuffer(std::shared_ptr<ZipData> archive, const ZipFileEntry& entry, int modifyTime)
    : archive(std::move(archive)),
      modifyTime(modifyTime),
      size(static_cast<int>(entry.size)),
      filePosition(entry.filePosition())
{
}

ZipInputBuffer::~ZipInputBuffer() = default;

void ZipInputBuffer::load()
{
    loaded = true;
    try {
        data.assign(static_cast<std::size_t>(size), 0);
    } catch (const std::exception&) {
        std::vector<unsigned char>().swap(data);
        return;
    }
    try {
        std::lock_guard<std::mutex> lock(archive->readLock);
        unzFile handle = archive->handle;
        if (handle == nullptr || unzGoToFilePos64(handle, &filePosition) != UNZ_OK)
            return;
        // The local header and the packed bytes follow each other: fetch them together.
        // Packed data is rarely much larger than the member itself.
        const std::size_t expected = static_cast<std::size_t>(size) + static_cast<std::size_t>(size) / 64 + 1024;
        archive->io->setReadAhead(expected);
        if (unzOpenCurrentFile(handle) == UNZ_OK) {
            // A negative result (a damaged member) leaves what was inflated and zeros after
            // it; the member stays open until the next one is opened.
            if (unzReadCurrentFile(handle, data.data(), static_cast<unsigned>(size)) >= 0)
                unzCloseCurrentFile(handle);
        }
        archive->io->setReadAhead(0);
    } catch (const std::exception&) {
        // The lock could not be taken: the member reads as zeros.
    }
}

unsigned char ZipInputBuffer::readByte()
{
    if (position >= size)
        return 0;
    if (position == 0 && !loaded)
        load();
    const std::size_t at = static_cast<std::size_t>(position++);
    return at < data.size() ? data[at] : 0;
}

bool ZipInputBuffer::isEof() { return position >= size; }

int ZipInputBuffer::getSize() { return size; }

int ZipInputBuffer::getModifyTime() { return modifyTime; }

void ZipInputBuffer::read(unsigned char* dest, int count)
{
    if (position == 0 && !loaded)
        load();
    const int copied = std::min(count, size - position);
    if (copied <= 0)
        return;
    const std::size_t at = static_cast<std::size_t>(position);
    if (at + static_cast<std::size_t>(copied) <= data.size())
        std::memcpy(dest, data.data() + at, static_cast<std::size_t>(copied));
    else
        std::memset(dest, 0, static_cast<std::size_t>(copied));
    position += copied;
}

} // namespace tarnwick::filesystem
