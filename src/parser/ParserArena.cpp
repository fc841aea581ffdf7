// The memory of a parser tree: the arenas and the process-wide cache of their blocks.
#include "parser/ParserArena.h"

#include "filesystem/zip/ZipIndexMemory.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace tarnwick::editor {

namespace {

// Size of the largest arena blocks: one huge page.
constexpr std::size_t kBulkBlockBytes = std::size_t{2} << 20;

// The upstream of every Parser's arena. Parsers come and go (one per file read), and fresh
// memory is costly to touch for the first time, so released arena blocks are kept for the
// next Parser, up to kMaxCachedBytes in total; beyond that they go back to the system.
class BlockCache : public std::pmr::memory_resource {
public:
    static BlockCache& instance()
    {
        // Never destroyed: Parsers may still release blocks during static destruction.
        static BlockCache* const cache = std::make_unique<BlockCache>().release();
        return *cache;
    }

private:
    static constexpr std::size_t kMaxCachedBytes = 64u * 1024u * 1024u;

    struct Block {
        void* memory;
        std::size_t bytes;
        std::size_t alignment;
    };

    void* do_allocate(std::size_t bytes, std::size_t alignment) override
    {
        {
            std::lock_guard<std::mutex> hold(lock);
            for (std::size_t i = blocks.size(); i > 0; --i) {
                Block& block = blocks[i - 1];
                if (block.bytes == bytes && block.alignment == alignment) {
                    void* memory = block.memory;
                    cachedBytes -= bytes;
                    blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(i - 1));
                    return memory;
                }
            }
        }
        if (isBulk(bytes, alignment)) {
            void* block = tarnwick::filesystem::zipmemory::allocateBulk(bytes);
            if (block == nullptr)
                throw std::bad_alloc();
            return block;
        }
        return ::operator new(bytes, std::align_val_t(alignment));
    }

    void do_deallocate(void* memory, std::size_t bytes, std::size_t alignment) override
    {
        {
            std::lock_guard<std::mutex> hold(lock);
            if (cachedBytes + bytes <= kMaxCachedBytes) {
                try {
                    blocks.push_back(Block{memory, bytes, alignment});
                    cachedBytes += bytes;
                    return;
                } catch (...) {
                    // No room to remember it: release it below.
                }
            }
        }
        if (isBulk(bytes, alignment))
            tarnwick::filesystem::zipmemory::freeBulk(memory, bytes);
        else
            ::operator delete(memory, bytes, std::align_val_t(alignment));
    }

    // Blocks of whole huge pages come from the system as such (where it has them): a large
    // tree then takes one page fault per 2 MiB instead of one per 4 KiB on fresh memory. The
    // first parse of 20 MB in a fresh process (bench/parser_bench.cpp, read and destruction)
    // went from 1/42 to 1/59 of its line-split floor to 1/12 to 1/19 on a loaded machine.
    static bool isBulk(std::size_t bytes, std::size_t alignment)
    {
        return bytes >= kBulkBlockBytes && bytes % kBulkBlockBytes == 0 && alignment <= 4096;
    }

    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

    std::mutex lock;
    std::vector<Block> blocks;
    std::size_t cachedBytes = 0;
};

// First block of a Parser's arena; later blocks grow geometrically.
constexpr std::size_t kInitialArenaBytes = 16 * 1024;

} // namespace

ParserArena::~ParserArena()
{
    while (blocks != nullptr) {
        Block* previous = blocks->previous;
        upstream->deallocate(blocks, blocks->bytes, alignof(std::max_align_t));
        blocks = previous;
    }
}

ParserArena& ParserArena::heap()
{
    // Never destroyed; holds no memory of its own.
    static ParserArena* const arena = [] {
        std::unique_ptr<ParserArena> made(new ParserArena());
        return made.release();
    }();
    return *arena;
}

void* ParserArena::takeFromNewBlock(std::size_t bytes, std::size_t alignment)
{
    // Block sizes double up to kMaxGrowthBytes and stay there, so repeated Parsers ask their
    // upstream for the same sizes, and a large tree does not leave a mostly empty huge block
    // (which a block cache could not keep) behind its last key.
    constexpr std::size_t kMaxGrowthBytes = kBulkBlockBytes;
    std::size_t needed = sizeof(Block) + bytes + alignment;
    std::size_t blockBytes = nextBlockBytes;
    while (blockBytes < needed) {
        blockBytes *= 2;
    }
    void* memory = upstream->allocate(blockBytes, alignof(std::max_align_t));
    Block* block = static_cast<Block*>(memory);
    block->previous = blocks;
    block->bytes = blockBytes;
    blocks = block;
    nextBlockBytes = std::max(nextBlockBytes, std::min(blockBytes * 2, kMaxGrowthBytes));
    cursor = reinterpret_cast<std::uintptr_t>(block + 1);
    limit = reinterpret_cast<std::uintptr_t>(memory) + blockBytes;
    return take(bytes, alignment);
}

std::unique_ptr<ParserArena> makeParserArena()
{
    return std::make_unique<ParserArena>(&BlockCache::instance(), kInitialArenaBytes);
}

} // namespace tarnwick::editor
