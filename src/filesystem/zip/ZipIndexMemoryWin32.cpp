// Win32 implementation of the bulk blocks of filesystem/zip/ZipIndexMemory.h: committed pages from
// VirtualAlloc (large pages need a privilege the launcher does not have).
#include "filesystem/zip/ZipIndexMemory.h"

#include <windows.h>

namespace tarnwick::filesystem::zipmemory {

void* allocateBulk(std::size_t bytes)
{
    return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void* allocateBulkResident(std::size_t bytes)
{
    void* block = allocateBulk(bytes);
    // Locking the pages brings them all in with one call, which costs far less than a page
    // fault for each at its first touch; unlocking leaves them in. When the lock is refused
    // the block is as allocateBulk gives it.
    if (block != nullptr && VirtualLock(block, bytes))
        VirtualUnlock(block, bytes);
    return block;
}

std::size_t trimBulk(void* block, std::size_t bytes, std::size_t keep)
{
    const std::size_t page = 4096;
    const std::size_t kept = (keep + page - 1) & ~(page - 1);
    if (kept >= bytes)
        return bytes;
    VirtualFree(static_cast<char*>(block) + kept, bytes - kept, MEM_DECOMMIT);
    return kept;
}

void freeBulk(void* block, std::size_t)
{
    if (block != nullptr)
        VirtualFree(block, 0, MEM_RELEASE);
}

} // namespace tarnwick::filesystem::zipmemory
