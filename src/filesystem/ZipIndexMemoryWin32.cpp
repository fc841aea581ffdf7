// Win32 implementation of the bulk blocks of filesystem/ZipIndexMemory.h: committed pages from
// VirtualAlloc (large pages need a privilege the launcher does not have).
#include "filesystem/ZipIndexMemory.h"

#include <windows.h>

namespace tarnwick::filesystem::zipmemory {

void* allocateBulk(std::size_t bytes)
{
    return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void freeBulk(void* block, std::size_t)
{
    if (block != nullptr)
        VirtualFree(block, 0, MEM_RELEASE);
}

} // namespace tarnwick::filesystem::zipmemory
