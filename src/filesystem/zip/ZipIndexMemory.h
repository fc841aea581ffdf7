// Memory for the large buffers of a zip member index: arrays whose big blocks come from the
// system in whole huge pages where it has them (ZipIndexMemoryPosix.cpp /
// ZipIndexMemoryWin32.cpp). A freshly started launcher otherwise takes one page fault per 4 KiB
// of index: with four archives of 50,000 members, bench/startup_bench.cpp counted 5,463 page
// faults and about 120 ms of processor time before, 971 and about 57 ms after (on a virtual
// machine, where a page fault cost about 13 microseconds). Where there are no huge pages (a
// Windows program has none), every 4 KiB page written costs such a fault, so the arrays touch
// no page they do not fill.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

namespace tarnwick::filesystem {

namespace zipmemory {

// Blocks of at least this size are bulk blocks.
constexpr std::size_t bulkBytes = std::size_t{1} << 20;
// An index buffer of at least this size is a bulk block: one huge page costs one fault where
// the same bytes in small pages cost a hundred or more (the index's member entries of an
// archive of 50,000 members take 800 KB).
constexpr std::size_t indexBulkBytes = std::size_t{512} << 10;

// A bulk block of at least bytes, or null. Its contents are zero.
void* allocateBulk(std::size_t bytes);
// The same, with its pages brought in at once where that costs less than a fault per page at
// first touch (Windows, which has no huge pages for the launcher); for blocks that will be
// filled. Elsewhere the same as allocateBulk.
void* allocateBulkResident(std::size_t bytes);
// Gives back a block from allocateBulk or allocateBulkResident, with the size it was asked for
// (or the size trimBulk left it).
void freeBulk(void* block, std::size_t bytes);
// Returns the whole pages of a bulk block of bytes that lie beyond its first keep bytes to
// the system, in place; returns the bytes of the block still usable (keep rounded up to a
// page, at most bytes).
std::size_t trimBulk(void* block, std::size_t bytes, std::size_t keep);

} // namespace zipmemory

// A growable array of a trivially copyable type for the index's large buffers. Unlike
// std::vector it never writes anything into room it sets aside (untouched pages of a bulk
// block cost nothing until they are written), appends without zero-filling what is written
// right after, and gives back unused room of a bulk block in place instead of copying the
// contents into a smaller block. Throws std::bad_alloc when memory runs out, leaving the
// array as it was.
template <typename T>
class ZipIndexBuffer {
public:
    ZipIndexBuffer() = default;
    ~ZipIndexBuffer() { release(items, room, bulk); }
    ZipIndexBuffer(const ZipIndexBuffer&) = delete;
    ZipIndexBuffer& operator=(const ZipIndexBuffer&) = delete;
    ZipIndexBuffer(ZipIndexBuffer&& other) noexcept { swap(other); }
    ZipIndexBuffer& operator=(ZipIndexBuffer&& other) noexcept
    {
        ZipIndexBuffer(std::move(other)).swap(*this);
        return *this;
    }
    void swap(ZipIndexBuffer& other) noexcept
    {
        std::swap(items, other.items);
        std::swap(count, other.count);
        std::swap(room, other.room);
        std::swap(bulk, other.bulk);
    }

    std::size_t size() const { return count; }
    std::size_t capacity() const { return room; }
    bool empty() const { return count == 0; }
    T* data() { return items; }
    const T* data() const { return items; }
    T& operator[](std::size_t i) { return items[i]; }
    const T& operator[](std::size_t i) const { return items[i]; }

    // Room for n items in all; nothing is written into it (a large block is asked for with its
    // pages resident, as the room asked for is meant to be filled).
    void reserve(std::size_t n)
    {
        if (n <= room)
            return;
        if (n > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_alloc();
        const bool toBulk = n * sizeof(T) >= zipmemory::indexBulkBytes;
        T* block = static_cast<T*>(toBulk ? zipmemory::allocateBulkResident(n * sizeof(T)) : ::operator new(n * sizeof(T)));
        if (block == nullptr)
            throw std::bad_alloc();
        if (count > 0)
            std::memcpy(static_cast<void*>(block), items, count * sizeof(T));
        release(items, room, bulk);
        items = block;
        room = n;
        bulk = toBulk;
    }
    // Appends n items whose values the caller writes; returns the first. Grows by doubling.
    T* append(std::size_t n)
    {
        if (n > room - count)
            reserve(std::max(count + n, std::max<std::size_t>(16, room * 2)));
        T* first = items + count;
        count += n;
        return first;
    }
    void push_back(const T& item) { *append(1) = item; }
    // Drops the items from n on (n <= size()).
    void truncate(std::size_t n) { count = n; }
    // Room of n items, all of them zero (a fresh bulk block is zero already); the contents
    // are lost.
    void assignZeros(std::size_t n)
    {
        ZipIndexBuffer fresh;
        fresh.reserve(n);
        if (!fresh.bulk)
            std::memset(static_cast<void*>(fresh.items), 0, n * sizeof(T));
        fresh.count = n;
        swap(fresh);
    }
    // Gives back room beyond the items: a bulk block returns its unused whole pages to the
    // system where they lie; a small block is copied into one of the right size.
    void shrinkToFit()
    {
        if (room == count)
            return;
        if (bulk) {
            room = zipmemory::trimBulk(items, room * sizeof(T), count * sizeof(T)) / sizeof(T);
            return;
        }
        ZipIndexBuffer fitted;
        if (count > 0) {
            fitted.reserve(count);
            std::memcpy(static_cast<void*>(fitted.items), items, count * sizeof(T));
            fitted.count = count;
        }
        swap(fitted);
    }

private:
    static void release(T* block, std::size_t n, bool fromBulk) noexcept
    {
        if (block == nullptr)
            return;
        if (fromBulk)
            zipmemory::freeBulk(block, n * sizeof(T));
        else
            ::operator delete(block);
    }

    T* items = nullptr;
    std::size_t count = 0;
    std::size_t room = 0;
    bool bulk = false;
};

} // namespace tarnwick::filesystem
