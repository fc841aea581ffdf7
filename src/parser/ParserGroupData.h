// Storage of the parser tree: the content of one group (values, sub-groups, free lines, flag
// word) and the memory it lives in. Private to the parser's sources and tests.
//
// Layout:
// - Arena. The parts of a Parser's tree (group contents, slots with their key bytes, vectors,
//   free lines, the groups' shared-pointer control blocks) come from that Parser's ParserArena,
//   which hands memory out by moving a cursor through blocks (16 KiB, doubling up to 1 MiB)
//   and releases it all when the Parser goes; released blocks wait in a process-wide cache for
//   the next Parser. Groups made outside a Parser use the heap arena, which allocates and
//   frees each part on its own. Value texts are std::string (getValue returns a reference to
//   one): short texts sit inside the slot, longer ones on the heap.
// - Slots. A value is a ValueSlot (key, key head, ValueEntry) and a sub-group a GroupSlot (key,
//   key head, shared pointer to the group), each allocated with its key's bytes right behind
//   it. Slots never move, so a reference to a stored text stays valid while its key exists.
// - Key heads. A slot carries the first eight bytes of its key as a number that orders like
//   the bytes (KeyOrder), so most key comparisons are one comparison of integers.
// - Sorting. A group holds its values and its sub-groups as vectors of slot pointers sorted by
//   key, each key once. While a file is read into the group, new slots are only appended
//   behind the first sortedValues / sortedGroups; when the group's body closes, finishRead()
//   sorts the tail and merges it in, a later definition replacing an earlier one. Outside a
//   read both vectors are wholly sorted, and setValue / getSubGroup insert in place.
#pragma once

#include "parser/Parser.h"

#include <algorithm>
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

// Position of key in the sorted slots [begin, end): the first slot whose key is not less.
template <typename Iterator>
Iterator lowerBound(Iterator begin, Iterator end, std::string_view key)
{
    const std::uint64_t head = KeyOrder::head(key);
    return std::lower_bound(begin, end, key, [head](const auto* slot, std::string_view k) {
        return KeyOrder::less(slot->head, slot->key, head, k);
    });
}

template <typename Slot>
typename std::pmr::vector<Slot*>::const_iterator lowerBound(const std::pmr::vector<Slot*>& slots,
                                                             std::string_view key)
{
    return lowerBound(slots.begin(), slots.end(), key);
}

// Copies n bytes; short copies (most keys) without a call to memcpy, by two overlapping
// loads and stores that stay within the n bytes.
inline void copyBytes(char* destination, const char* source, std::size_t n)
{
    if (n >= 8 && n <= 16) {
        std::uint64_t first;
        std::uint64_t last;
        std::memcpy(&first, source, 8);
        std::memcpy(&last, source + n - 8, 8);
        std::memcpy(destination, &first, 8);
        std::memcpy(destination + n - 8, &last, 8);
    } else if (n >= 4 && n < 8) {
        std::uint32_t first;
        std::uint32_t last;
        std::memcpy(&first, source, 4);
        std::memcpy(&last, source + n - 4, 4);
        std::memcpy(destination, &first, 4);
        std::memcpy(destination + n - 4, &last, 4);
    } else if (n < 4) {
        for (std::size_t i = 0; i < n; ++i) {
            destination[i] = source[i];
        }
    } else {
        std::memcpy(destination, source, n);
    }
}

// The content of one group; see the layout at the top of this file.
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

    // During a read: a value or sub-group appended behind the sorted ones, for finishRead to
    // sort in. Nothing is appended when they throw (out of memory). makeValueSlot and
    // appendValue are inline (below this class): they run for every value read.
    void appendValue(std::string_view key, std::string_view text, std::uint32_t flags);
    void appendGroup(std::string_view key, std::shared_ptr<ParserGroup> group);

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

inline ValueSlot* ParserGroupData::makeValueSlot(std::string_view key, std::string_view text,
                                                 std::uint32_t flags) const
{
    // The entry (and its text) is constructed in place, not moved in.
    void* memory = resource->take(sizeof(ValueSlot) + key.size(), alignof(ValueSlot));
    char* keyBytes = static_cast<char*>(memory) + sizeof(ValueSlot);
    copyBytes(keyBytes, key.data(), key.size());
    try {
        return ::new (memory)
            ValueSlot{std::string_view(keyBytes, key.size()), KeyOrder::head(key), ValueEntry(text, flags)};
    } catch (...) {
        resource->give(memory, sizeof(ValueSlot) + key.size(), alignof(ValueSlot));
        throw;
    }
}

inline void ParserGroupData::appendValue(std::string_view key, std::string_view text, std::uint32_t flags)
{
    if (values.capacity() == 0) {
        values.reserve(16);
    }
    values.emplace_back(nullptr);
    try {
        values.back() = makeValueSlot(key, text, flags);
    } catch (...) {
        values.pop_back();
        throw;
    }
}

// Copies src's values (text and flag word of each), lines and sub-groups (deep copies, each
// with its flag word) into the empty dst, whose new parts come from dst's resource. The flag
// word of dst itself is left alone: callers set it. src is only read, walked with an explicit
// stack, so it may be anywhere in the tree that dst will join.
void copyContent(const ParserGroupData& src, ParserGroupData& dst);

// A new arena for the tree of one Parser, whose blocks come from and return to the
// process-wide block cache.
std::unique_ptr<ParserArena> makeParserArena();

} // namespace tarnwick::editor
