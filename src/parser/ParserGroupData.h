// The content of one parser group (values, sub-groups, free lines, flag word); private to the
// parser's sources and tests.
#pragma once

#include "parser/Parser.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <memory_resource>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::editor {

// Byte-wise order of keys and names (bytes as unsigned, a proper prefix first). Every key
// carries its head: its first eight bytes (zero-padded) as a number that orders like the
// bytes, so most comparisons are one comparison of numbers. Equal heads fall back to memcmp.
struct KeyOrder {
    static std::uint64_t head(std::string_view key)
    {
        std::uint64_t value = 0;
        if (key.size() >= 8) {
            std::memcpy(&value, key.data(), sizeof(value));
        } else {
            unsigned char bytes[8] = {};
            for (std::size_t i = 0; i < key.size(); ++i) {
                bytes[i] = static_cast<unsigned char>(key[i]);
            }
            std::memcpy(&value, bytes, sizeof(value));
        }
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        value = __builtin_bswap64(value);
#elif !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_BIG_ENDIAN__
#error "byte order unknown"
#endif
        return value;
    }

    // a < b, given their heads.
    static bool less(std::uint64_t headA, std::string_view a, std::uint64_t headB, std::string_view b)
    {
        if (headA != headB) {
            return headA < headB;
        }
        std::size_t common = a.size() < b.size() ? a.size() : b.size();
        int order = common > 0 ? std::memcmp(a.data(), b.data(), common) : 0;
        return order != 0 ? order < 0 : a.size() < b.size();
    }
};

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
};

// A value and its key. Allocated from the group's memory resource together with the key's
// bytes, which follow it; it never moves, so references to its text stay valid.
struct ValueSlot {
    std::string_view key;
    std::uint64_t head; // KeyOrder::head(key)
    ValueEntry entry;
};

// A sub-group and its name, allocated like a ValueSlot.
struct GroupSlot {
    std::string_view key;
    std::uint64_t head; // KeyOrder::head(key)
    std::shared_ptr<ParserGroup> group;
};

// Values and sub-groups are vectors of slots sorted by key, each key once. While a file is
// read into the group, new slots are appended unsorted after the first `sorted` ones, and
// finishRead() sorts and merges them (a later definition replacing an earlier one); outside
// a read both vectors are entirely sorted.
class ParserGroupData {
public:
    using ValueList = std::pmr::vector<ValueSlot*>;
    using GroupList = std::pmr::vector<GroupSlot*>;
    using LineList = std::pmr::vector<std::pmr::string>;

    explicit ParserGroupData(ParserArena* resource)
        : resource(resource), values(resource), groups(resource), lines(resource)
    {
    }
    // Releases the subtree iteratively (see the source).
    ~ParserGroupData();
    ParserGroupData(const ParserGroupData&) = delete;
    ParserGroupData& operator=(const ParserGroupData&) = delete;

    // A new empty group allocated from this group's resource.
    std::shared_ptr<ParserGroup> makeGroup() const;

    // Lookups in the sorted vectors (outside a read); nullptr when absent.
    ValueEntry* findValue(std::string_view key) const;
    ParserGroup* findGroup(std::string_view key) const;

    // New slots (key bytes copied) from this group's resource; release with destroySlot.
    ValueSlot* makeValueSlot(std::string_view key, std::string_view text, std::uint32_t flags) const;
    GroupSlot* makeGroupSlot(std::string_view key, std::shared_ptr<ParserGroup> group) const;
    void destroySlot(ValueSlot* slot) const;
    void destroySlot(GroupSlot* slot) const;

    // Sorts and merges the slots appended during a read. Never throws.
    void finishRead();

    ParserArena* resource;
    ValueList values;
    std::size_t sortedValues = 0;
    GroupList groups;
    std::size_t sortedGroups = 0;
    LineList lines;
    std::string emptyText;
    std::uint32_t flags = 0;
};

} // namespace tarnwick::editor
