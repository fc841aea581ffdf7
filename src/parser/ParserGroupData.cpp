// Storage of the parser tree: the slots, sorting in what a read collected, and deep copies.
// The layout is described in ParserGroupData.h.
#include "parser/ParserGroupData.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace tarnwick::editor {

namespace {

// The first eight bytes of a key (zero-padded) as a number that orders like the bytes, so
// that sorting compares most keys as one number.
std::uint64_t keyHead(std::string_view key)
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

// a < b for keys with equal heads: when both are eight bytes or longer their first eight
// bytes are equal, and only the rest is compared.
bool lessWithEqualHeads(std::string_view a, std::string_view b)
{
    if (a.size() >= 8 && b.size() >= 8) {
        return a.substr(8) < b.substr(8);
    }
    return a < b;
}

// Sorts [begin, end) by key, stably, and keeps the last slot of each key, releasing the
// others; returns the end of the kept slots. What is sorted are (head, position) pairs, so
// that most comparisons touch no key: on the stack for small ranges (the usual group body),
// else in vectors. Without memory for them the slots themselves are sorted, so this never
// throws.
template <typename Slot>
Slot* sortKeepingLast(const ParserGroupData& data, Slot* begin, Slot* end)
{
    struct Item {
        std::uint64_t head;
        std::size_t at;
    };
    auto itemLess = [begin](const Item& a, const Item& b) {
        return a.head != b.head ? a.head < b.head : lessWithEqualHeads(keyOf(begin[a.at]), keyOf(begin[b.at]));
    };
    constexpr std::size_t kSmall = 16;
    const std::size_t count = static_cast<std::size_t>(end - begin);
    if (count < 2) {
        return end;
    }
    // Files written by this parser list keys in order: nothing to sort or drop then. In other
    // orders the check mostly stops at the first pair.
    std::size_t ordered = 1;
    while (ordered < count && keyOf(begin[ordered - 1]) < keyOf(begin[ordered])) {
        ++ordered;
    }
    if (ordered == count) {
        return end;
    }
    Item stackItems[kSmall];
    Slot stackSlots[kSmall];
    std::vector<Item> heapItems;
    std::vector<Slot> heapSlots;
    Item* items = stackItems;
    Slot* sorted = stackSlots;
    if (count > kSmall) {
        try {
            heapItems.resize(count);
            heapSlots.resize(count);
            items = heapItems.data();
            sorted = heapSlots.data();
        } catch (...) {
            items = nullptr;
        }
    }
    Slot* kept = begin;
    if (items != nullptr) {
        for (std::size_t i = 0; i < count; ++i) {
            items[i] = Item{keyHead(keyOf(begin[i])), i};
        }
        if (count <= kSmall) {
            // A stable insertion sort.
            for (std::size_t i = 1; i < count; ++i) {
                Item item = items[i];
                std::size_t hole = i;
                while (hole > 0 && itemLess(item, items[hole - 1])) {
                    items[hole] = items[hole - 1];
                    --hole;
                }
                items[hole] = item;
            }
        } else {
            std::stable_sort(items, items + count, itemLess);
        }
        for (std::size_t i = 0; i < count; ++i) {
            sorted[i] = begin[items[i].at];
        }
        for (std::size_t i = 0; i < count; ++i) {
            if (i + 1 < count && items[i + 1].head == items[i].head && keyOf(sorted[i + 1]) == keyOf(sorted[i])) {
                data.releaseSlot(sorted[i]);
            } else {
                *kept++ = sorted[i];
            }
        }
        return kept;
    }
    if (!std::is_sorted(begin, end, slotLess<Slot>)) {
        std::stable_sort(begin, end, slotLess<Slot>);
    }
    for (Slot* at = begin; at != end; ++at) {
        if (at + 1 != end && keyOf(at[1]) == keyOf(*at)) {
            data.releaseSlot(*at);
        } else {
            *kept++ = *at;
        }
    }
    return kept;
}

// Merges the sorted, distinct slots [begin, end) into the sorted vector slots (a vector of
// exactly the size needed replaces it). For a key in both, replace(kept, later) gives the
// existing slot the later one's content and disposes of the rest of the later one. On
// failure (out of memory) the slots [begin, end) are released.
template <typename Slot, typename Replace>
void mergeSorted(const ParserGroupData& data, std::pmr::vector<Slot>& slots, Slot* begin, Slot* end,
                 Replace replace)
{
    if (begin == end) {
        return;
    }
    if (slots.empty()) {
        // The usual case: the first read into the group.
        try {
            slots.reserve(static_cast<std::size_t>(end - begin));
        } catch (...) {
            for (Slot* at = begin; at != end; ++at) {
                data.releaseSlot(*at);
            }
            throw;
        }
        slots.insert(slots.end(), begin, end);
        return;
    }
    // The size of the result: the slots there are and the new keys.
    std::size_t count = slots.size();
    {
        auto it = slots.begin();
        for (Slot* at = begin; at != end; ++at) {
            it = lowerBound(it, slots.end(), keyOf(*at));
            if (it == slots.end() || keyOf(*it) != keyOf(*at)) {
                ++count;
            }
        }
    }
    std::pmr::vector<Slot> merged(slots.get_allocator());
    try {
        merged.reserve(count);
    } catch (...) {
        for (Slot* at = begin; at != end; ++at) {
            data.releaseSlot(*at);
        }
        throw;
    }
    auto it = slots.begin();
    for (Slot* at = begin; at != end; ++at) {
        while (it != slots.end() && keyOf(*it) < keyOf(*at)) {
            merged.push_back(*it++);
        }
        if (it != slots.end() && keyOf(*it) == keyOf(*at)) {
            Slot kept = *it++;
            replace(kept, *at);
            merged.push_back(kept);
        } else {
            merged.push_back(*at);
        }
    }
    merged.insert(merged.end(), it, slots.end());
    slots.swap(merged);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// ParserGroupData

ParserGroupData::~ParserGroupData()
{
    if (!resource->partsNeedRelease()) {
        // A Parser's arena without entries: its blocks hold all of the subtree.
        return;
    }
    for (ValueSlot& slot : values) {
        releaseSlot(slot);
    }
    values.clear();
    if (groups.empty()) {
        return;
    }
    // Detach the subtree level by level: a group is released only after its own values and
    // sub-groups have been moved out, so no destructor ever recurses into a child.
    std::vector<ParserGroup*> pending;
    auto detach = [&pending](ParserGroupData& data) {
        for (ValueSlot& slot : data.values) {
            data.releaseSlot(slot);
        }
        data.values.clear();
        for (GroupSlot& slot : data.groups) {
            pending.push_back(slot.group);
            data.resource->give(const_cast<char*>(slot.nameBytes), slot.nameLength, 1);
        }
        data.groups.clear();
    };
    try {
        pending.reserve(groups.size());
    } catch (...) {
        // Grows below as it can.
    }
    detach(*this);
    while (!pending.empty()) {
        ParserGroup* group = pending.back();
        pending.pop_back();
        detach(group->getData());
        destroyGroup(group);
    }
}

ParserGroup* ParserGroupData::makeGroup() const
{
    void* memory = resource->take(sizeof(ParserGroup), alignof(ParserGroup));
    try {
        return ::new (memory) ParserGroup(resource);
    } catch (...) {
        resource->give(memory, sizeof(ParserGroup), alignof(ParserGroup));
        throw;
    }
}

void ParserGroupData::destroyGroup(ParserGroup* group) const
{
    group->~ParserGroup();
    resource->give(group, sizeof(ParserGroup), alignof(ParserGroup));
}

ValueEntry& ParserGroupData::entryOf(ValueSlot& slot) const
{
    if (slot.entry == nullptr) {
        void* memory = resource->take(sizeof(ValueEntry), alignof(ValueEntry));
        try {
            slot.entry = ::new (memory) ValueEntry(slot.text(), slot.flagBits);
        } catch (...) {
            resource->give(memory, sizeof(ValueEntry), alignof(ValueEntry));
            throw;
        }
        resource->entryMade();
    }
    return *slot.entry;
}

ValueEntry* ParserGroupData::findValue(std::string_view key) const
{
    auto it = lowerBound(values.begin(), values.end(), key);
    return it != values.end() && it->key() == key ? &entryOf(*it) : nullptr;
}

ParserGroup* ParserGroupData::findGroup(std::string_view key) const
{
    auto it = lowerBound(groups.begin(), groups.end(), key);
    return it != groups.end() && it->name() == key ? it->group : nullptr;
}

GroupSlot ParserGroupData::makeGroupSlot(std::string_view name, ParserGroup* group) const
{
    if (name.size() > UINT32_MAX) {
        throw std::bad_alloc();
    }
    char* bytes = static_cast<char*>(resource->take(name.size(), 1));
    copyBytes(bytes, name.data(), name.size());
    return GroupSlot{bytes, group, static_cast<std::uint32_t>(name.size())};
}

void ParserGroupData::releaseSlot(ValueSlot& slot) const
{
    if (slot.entry != nullptr) {
        slot.entry->~ValueEntry();
        resource->give(slot.entry, sizeof(ValueEntry), alignof(ValueEntry));
        resource->entryDestroyed();
        slot.entry = nullptr;
    }
    resource->give(const_cast<char*>(slot.bytes), std::size_t{slot.keyLength} + slot.textLength, 1);
    slot.bytes = nullptr;
}

void ParserGroupData::releaseSlot(GroupSlot& slot) const
{
    destroyGroup(slot.group);
    slot.group = nullptr;
    resource->give(const_cast<char*>(slot.nameBytes), slot.nameLength, 1);
    slot.nameBytes = nullptr;
}

void ParserGroupData::mergeValues(ValueSlot* begin, ValueSlot* end)
{
    end = sortKeepingLast(*this, begin, end);
    mergeSorted(*this, values, begin, end, [this](ValueSlot& kept, ValueSlot& later) {
        if (kept.entry != nullptr) {
            // References to the kept entry stay valid; it receives the later text and flags.
            // Assigning does not throw here when the later text fits the kept string; when
            // it needs memory and there is none, the old text stays.
            try {
                kept.entry->text.assign(later.text().data(), later.text().size());
                kept.entry->flags = later.flags();
            } catch (...) {
            }
            releaseSlot(later);
        } else {
            releaseSlot(kept);
            kept = later;
        }
    });
}

void ParserGroupData::mergeGroups(GroupSlot* begin, GroupSlot* end)
{
    end = sortKeepingLast(*this, begin, end);
    mergeSorted(*this, groups, begin, end, [this](GroupSlot& kept, GroupSlot& later) {
        // The replaced sub-group goes; the kept slot (and name) takes the later group.
        std::swap(kept.group, later.group);
        releaseSlot(later);
    });
}

// ---------------------------------------------------------------------------------------------
// Deep copies

void copyContent(const ParserGroupData& src, ParserGroupData& dst)
{
    std::vector<std::pair<const ParserGroupData*, ParserGroupData*>> work;
    work.emplace_back(&src, &dst);
    while (!work.empty()) {
        auto [from, to] = work.back();
        work.pop_back();
        to->values.reserve(from->values.size());
        for (const ValueSlot& slot : from->values) {
            to->values.push_back(to->makeValueSlot(slot.key(), slot.text(), slot.flags()));
        }
        to->lines = from->lines;
        to->groups.reserve(from->groups.size());
        for (const GroupSlot& slot : from->groups) {
            ParserGroup* copy = to->makeGroup();
            ParserGroupData& copyData = copy->getData();
            copyData.flags = slot.group->getData().flags;
            try {
                to->groups.push_back(to->makeGroupSlot(slot.name(), copy));
            } catch (...) {
                to->destroyGroup(copy);
                throw;
            }
            work.emplace_back(&slot.group->getData(), &copyData);
        }
    }
}

} // namespace tarnwick::editor
