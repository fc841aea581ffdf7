// POSIX implementation of the bulk blocks of filesystem/zip/ZipIndexMemory.h: anonymous mappings
// aligned to and rounded up to 2 MiB, marked for transparent huge pages (where the system has
// them; elsewhere the advice is ignored and the block has ordinary pages).
#include "filesystem/zip/ZipIndexMemory.h"

#include <sys/mman.h>

#include <cstdint>

namespace tarnwick::filesystem::zipmemory {

namespace {

constexpr std::size_t hugePage = std::size_t{2} << 20;

std::size_t roundUp(std::size_t bytes) { return (bytes + hugePage - 1) & ~(hugePage - 1); }

} // namespace

void* allocateBulk(std::size_t bytes)
{
    if (bytes > static_cast<std::size_t>(-1) - 2 * hugePage)
        return nullptr;
    const std::size_t size = roundUp(bytes);
    // Map one huge page more than needed, then cut the mapping to an aligned start.
    void* mapped = ::mmap(nullptr, size + hugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + hugePage - 1) & ~static_cast<std::uintptr_t>(hugePage - 1);
    if (aligned > start)
        ::munmap(mapped, aligned - start);
    const std::uintptr_t end = start + size + hugePage;
    if (end > aligned + size)
        ::munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
#ifdef MADV_HUGEPAGE
    ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(aligned);
}

// Transparent huge pages make a fault per 2 MiB already; populating the mapping up front
// would take it in small pages.
void* allocateBulkResident(std::size_t bytes) { return allocateBulk(bytes); }

std::size_t trimBulk(void* block, std::size_t bytes, std::size_t keep)
{
    const std::size_t page = 4096;
    const std::size_t kept = (keep + page - 1) & ~(page - 1);
    if (kept >= bytes)
        return bytes;
    // The mapping reaches to the next huge page boundary beyond bytes.
    ::munmap(static_cast<char*>(block) + kept, roundUp(bytes) - kept);
    return kept;
}

void freeBulk(void* block, std::size_t bytes)
{
    if (block != nullptr)
        ::munmap(block, roundUp(bytes));
}

} // namespace tarnwick::filesystem::zipmemory
