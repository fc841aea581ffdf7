// Storage of the parser tree: the content of one group (values, sub-groups, free lines, flag
// word); the memory it lives in is in ParserArena.h, its slots in ParserSlots.h. Private to
// the parser's sources and tests.
//
// Layout:
// - Arena. The parts of a Parser's tree (group contents, the groups, slot vectors, key and text
//   bytes, value entries, free lines) come from that Parser's ParserArena, which hands memory
//   out by moving a cursor through blocks (16 KiB, doubling up to 2 MiB) and releases it all
//   when the Parser goes; released blocks wait in a process-wide cache for the next Parser.
//   Groups made outside a Parser use the heap arena, which allocates and frees each part on
//   its own.
// - Values. A value is a ValueSlot of 24 bytes in its group's vector; its key's bytes and
//   then its text's bytes sit tightly in the arena, written once. The std::string that
//   getValue returns a reference to (a ValueEntry with the flag word) is made the first time
//   the value is asked for or set, allocated on its own so that it never moves: a reference
//   to it stays valid while its key exists. Values that are never read cost only their bytes
//   and their slot.
// - Sub-groups. A GroupSlot holds the name (bytes in the arena) and the group, which is
//   allocated on its own and never moves.
// - Sorting. A group holds its values and its sub-groups in vectors sorted by key, each key
//   once, of exactly the size needed after a read. While a file is read, the reader collects
//   a body's values and sub-groups on its own stacks; when the body closes, mergeValues and
//   mergeGroups sort them in, a later definition replacing an earlier one. Outside a read,
//   setValue / getSubGroup insert in place.
// - Release. Parts that own memory of their own are the value entries only, so a subtree in
//   a Parser's arena with no entry needs no walk when it goes: the arena's blocks are all.
#pragma once

#include "parser/Parser.h"
#include "parser/ParserArena.h"
#include "parser/ParserSlots.h"

#include <cstdint>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::editor {

// The content of one group; see the layout at the top of this file.
class ParserGroupData {
public:
    using ValueList = std::pmr::vector<ValueSlot>;
    using GroupList = std::pmr::vector<GroupSlot>;
    using LineList = std::pmr::vector<std::pmr::string>;

    explicit ParserGroupData(ParserArena* resource)
        : resource(resource), values(resource), groups(resource), lines(resource)
    {
    }
    // Releases the subtree iteratively (see the source).
    ~ParserGroupData();
    ParserGroupData(const ParserGroupData&) = delete;
    ParserGroupData& operator=(const ParserGroupData&) = delete;

    // A new empty group (flag word 0) allocated from this group's resource; release it with
    // destroyGroup unless a slot of this resource's tree owns it.
    ParserGroup* makeGroup() const;
    void destroyGroup(ParserGroup* group) const;

    // Lookups in the sorted vectors; nullptr when absent. findValue makes the value's entry
    // if it has none yet (which can throw std::bad_alloc).
    ValueEntry* findValue(std::string_view key) const;
    ParserGroup* findGroup(std::string_view key) const;

    // New slots, their bytes copied into this group's resource; release with releaseSlot
    // unless they are handed to the group's vectors.
    ValueSlot makeValueSlot(std::string_view key, std::string_view text, std::uint32_t flags) const;
    GroupSlot makeGroupSlot(std::string_view name, ParserGroup* group) const;
    void releaseSlot(ValueSlot& slot) const;
    void releaseSlot(GroupSlot& slot) const; // also destroys the group

    // The entry of a slot of this group, made from the slot's bytes when it has none yet.
    ValueEntry& entryOf(ValueSlot& slot) const;

    // Sorts the slots [begin, end), given in file order, into the vectors: of equal keys the
    // last one wins; a value that already exists keeps its entry (references to it stay
    // valid) and receives the new text and flags, a sub-group that already exists is replaced.
    // The slots are taken over or released, also when it throws (out of memory).
    void mergeValues(ValueSlot* begin, ValueSlot* end);
    void mergeGroups(GroupSlot* begin, GroupSlot* end);

    ParserArena* resource;
    // Mutable: a lookup makes the entry of the value it finds.
    mutable ValueList values;
    GroupList groups;
    LineList lines;
    std::uint32_t flags = 0;
};

inline ValueSlot ParserGroupData::makeValueSlot(std::string_view key, std::string_view text,
                                                std::uint32_t flags) const
{
    const bool textInBytes = text.size() <= kMaxSlotTextLength;
    const std::size_t byteCount = key.size() + (textInBytes ? text.size() : 0);
    if (key.size() > UINT32_MAX || byteCount < key.size()) {
        throw std::bad_alloc();
    }
    char* bytes = static_cast<char*>(resource->take(byteCount, 1));
    copyBytes(bytes, key.data(), key.size());
    ValueSlot slot{bytes, nullptr, static_cast<std::uint32_t>(key.size()), 0, flags & kSlotFlagMask};
    if (textInBytes) {
        copyBytes(bytes + key.size(), text.data(), text.size());
        slot.textLength = static_cast<std::uint32_t>(text.size()) & kMaxSlotTextLength;
        if ((flags & ~kSlotFlagMask) == 0) {
            return slot;
        }
    }
    // A text too long for the slot or a flag word it cannot hold: the entry now.
    try {
        void* memory = resource->take(sizeof(ValueEntry), alignof(ValueEntry));
        try {
            slot.entry = ::new (memory) ValueEntry(text, flags);
        } catch (...) {
            resource->give(memory, sizeof(ValueEntry), alignof(ValueEntry));
            throw;
        }
    } catch (...) {
        resource->give(bytes, byteCount, 1);
        throw;
    }
    resource->entryMade();
    return slot;
}

// Copies src's values (text and flag word of each), lines and sub-groups (deep copies, each
// with its flag word) into the empty dst, whose new parts come from dst's resource. The flag
// word of dst itself is left alone: callers set it. src is only read, walked with an explicit
// stack, so it may be anywhere in the tree that dst will join.
void copyContent(const ParserGroupData& src, ParserGroupData& dst);

} // namespace tarnwick::editor
