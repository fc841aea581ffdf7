// Memory for the large buffers of a zip member index: an allocator whose big blocks come from
// the system in whole huge pages where it has them (ZipIndexMemoryPosix.cpp /
// ZipIndexMemoryWin32.cpp). A freshly started launcher otherwise takes one page fault per 4 KiB
// of index: with four archives of 50,000 members, bench/startup_bench.cpp counted 5,463 page
// faults and about 120 ms of processor time before, 971 and about 57 ms after (on a virtual
// machine, where a page fault cost about 13 microseconds).
#pragma once

#include <cstddef>
#include <new>

namespace tarnwick::filesystem {

namespace zipmemory {

// Blocks of at least this size are bulk blocks.
constexpr std::size_t bulkBytes = std::size_t{1} << 20;

// A bulk block of at least bytes, or null. Its contents are zero.
void* allocateBulk(std::size_t bytes);
// Gives back a block from allocateBulk, with the size it was asked for.
void freeBulk(void* block, std::size_t bytes);

} // namespace zipmemory

// A stateless allocator: blocks of bulkBytes or more are bulk blocks, smaller ones come from
// operator new. Throws std::bad_alloc as std::allocator does.
template <typename T>
struct ZipIndexAllocator {
    using value_type = T;

    ZipIndexAllocator() = default;
    template <typename U>
    ZipIndexAllocator(const ZipIndexAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        if (count > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_alloc();
        const std::size_t bytes = count * sizeof(T);
        if (bytes < zipmemory::bulkBytes)
            return static_cast<T*>(::operator new(bytes));
        void* block = zipmemory::allocateBulk(bytes);
        if (block == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }

    void deallocate(T* block, std::size_t count) noexcept
    {
        const std::size_t bytes = count * sizeof(T);
        if (bytes < zipmemory::bulkBytes)
            ::operator delete(block);
        else
            zipmemory::freeBulk(block, bytes);
    }

    template <typename U>
    bool operator==(const ZipIndexAllocator<U>&) const noexcept
    {
        return true;
    }
    template <typename U>
    bool operator!=(const ZipIndexAllocator<U>&) const noexcept
    {
        return false;
    }
};

} // namespace tarnwick::filesystem
