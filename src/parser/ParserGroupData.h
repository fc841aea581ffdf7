// Storage of the parser tree: the content of one group (values, sub-groups, free lines, flag
// word); the memory it lives in is in ParserArena.h, its slots in ParserSlots.h. Private to
// the parser's sources and tests.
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
#include "parser/ParserArena.h"
#include "parser/ParserSlots.h"

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::editor {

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

} // namespace tarnwick::editor
