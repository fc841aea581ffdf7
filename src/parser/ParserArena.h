// The memory of a parser tree: ParserArena, the bump allocator every part of one Parser's tree
// comes from (layout of the tree: parser/ParserGroupData.h). Private to the parser.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <new>

namespace tarnwick::editor {

// Memory for the parts of a tree. A Parser's arena hands out memory from large blocks by
// moving a cursor and releases it all at once when it is destroyed; the shared heap arena
// (for groups made outside a Parser) allocates and frees each part on its own.
class ParserArena final : public std::pmr::memory_resource {
public:
    ParserArena(std::pmr::memory_resource* upstream, std::size_t firstBlockBytes)
        : upstream(upstream), nextBlockBytes(firstBlockBytes)
    {
    }
    ~ParserArena() override;
    ParserArena(const ParserArena&) = delete;
    ParserArena& operator=(const ParserArena&) = delete;

    static ParserArena& heap();

    // Whether parts are freed one by one (the heap arena) rather than with the arena.
    bool freesEachPart() const { return upstream == nullptr; }
    // Value entries (parts that own memory of their own) made and destroyed in this arena.
    // While an arena holds none, its parts need no destructor: the arena's blocks are all.
    // The heap arena, shared by all threads, does not count: it always frees part by part.
    void entryMade()
    {
        if (upstream != nullptr)
            ++liveEntries;
    }
    void entryDestroyed()
    {
        if (upstream != nullptr)
            --liveEntries;
    }
    std::size_t entryCount() const { return liveEntries; }
    // Whether releasing a subtree of this arena has anything to do besides dropping memory.
    bool partsNeedRelease() const { return upstream == nullptr || liveEntries != 0; }

    void* take(std::size_t bytes, std::size_t alignment)
    {
        if (upstream == nullptr) {
            return ::operator new(bytes, std::align_val_t(alignment));
        }
        std::uintptr_t at = (cursor + alignment - 1) & ~static_cast<std::uintptr_t>(alignment - 1);
        if (cursor != 0 && at <= limit && bytes <= limit - at) {
            cursor = at + bytes;
            // Reused blocks are no longer in the cache: ask for the lines ahead early.
            __builtin_prefetch(reinterpret_cast<const void*>(cursor + kPrefetchAhead), 1);
            return reinterpret_cast<void*>(at);
        }
        return takeFromNewBlock(bytes, alignment);
    }

    void give(void* memory, std::size_t bytes, std::size_t alignment)
    {
        if (upstream == nullptr) {
            ::operator delete(memory, bytes, std::align_val_t(alignment));
        }
    }

private:
    ParserArena() = default; // heap mode

    struct Block {
        Block* previous;
        std::size_t bytes;
    };

    void* takeFromNewBlock(std::size_t bytes, std::size_t alignment);

    static constexpr std::uintptr_t kPrefetchAhead = 512;

    void* do_allocate(std::size_t bytes, std::size_t alignment) override { return take(bytes, alignment); }
    void do_deallocate(void* memory, std::size_t bytes, std::size_t alignment) override
    {
        give(memory, bytes, alignment);
    }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

    std::pmr::memory_resource* upstream = nullptr;
    Block* blocks = nullptr;
    std::uintptr_t cursor = 0;
    std::uintptr_t limit = 0;
    std::size_t nextBlockBytes = 0;
    std::size_t liveEntries = 0;
};

// A new arena for the tree of one Parser, whose blocks come from and return to the
// process-wide block cache.
std::unique_ptr<ParserArena> makeParserArena();

} // namespace tarnwick::editor
