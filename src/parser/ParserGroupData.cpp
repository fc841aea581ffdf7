// Storage of the parser tree: the arenas and their block cache, the slots, sorting and merging
// what a read appended, and deep copies. The layout is described in ParserGroupData.h.
#include "parser/ParserGroupData.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace tarnwick::editor {

namespace {

template <typename Slot>
bool slotLess(const Slot* a, const Slot* b)
{
    return KeyOrder::less(a->head, a->key, b->head, b->key);
}

// A slot with its key bytes behind it, from resource.
template <typename Slot, typename... Args>
Slot* makeSlot(ParserArena* resource, std::string_view key, Args&&... args)
{
    void* memory = resource->take(sizeof(Slot) + key.size(), alignof(Slot));
    char* keyBytes = static_cast<char*>(memory) + sizeof(Slot);
    copyBytes(keyBytes, key.data(), key.size());
    try {
        return ::new (memory)
            Slot{std::string_view(keyBytes, key.size()), KeyOrder::head(key), std::forward<Args>(args)...};
    } catch (...) {
        resource->give(memory, sizeof(Slot) + key.size(), alignof(Slot));
        throw;
    }
}

template <typename Slot>
void destroySlotIn(ParserArena* resource, Slot* slot)
{
    std::size_t bytes = sizeof(Slot) + slot->key.size();
    slot->~Slot();
    resource->give(slot, bytes, alignof(Slot));
}

// Sorts the slots appended after the first `sorted` ones, merges them into the sorted part
// and leaves one slot per key: the earliest slot object is kept (so references to it stay
// valid) and receives the content of the last definition. Without memory for a buffer the
// sorting and merging algorithms fall back to their in-place forms, so this never throws.
template <typename Slot, typename Data, typename Take>
void mergeAppended(Data& data, std::pmr::vector<Slot*>& slots, std::size_t& sorted, Take take)
{
    if (sorted == slots.size()) {
        return;
    }
    auto middle = slots.begin() + static_cast<std::ptrdiff_t>(sorted);
    // The appended slots are sorted as (head, slot) pairs, so that most comparisons touch no
    // slot: on the stack for small tails (the usual group body), else in a vector.
    struct Item {
        std::uint64_t head;
        Slot* slot;
    };
    auto itemLess = [](const Item& a, const Item& b) {
        return a.head != b.head ? a.head < b.head : slotLess(a.slot, b.slot);
    };
    constexpr std::size_t kSmallTail = 16;
    const std::size_t count = static_cast<std::size_t>(slots.end() - middle);
    Item stackItems[kSmallTail];
    std::vector<Item> heapItems;
    Item* items = stackItems;
    if (count > kSmallTail) {
        try {
            heapItems.resize(count);
            items = heapItems.data();
        } catch (...) {
            items = nullptr; // no memory: sort the slots themselves
        }
    }
    bool equalHeads = true;
    if (items != nullptr) {
        for (std::size_t i = 0; i < count; ++i) {
            Slot* slot = middle[static_cast<std::ptrdiff_t>(i)];
            items[i] = Item{slot->head, slot};
        }
        if (count <= kSmallTail) {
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
        equalHeads = false;
        for (std::size_t i = 0; i < count; ++i) {
            middle[static_cast<std::ptrdiff_t>(i)] = items[i].slot;
            equalHeads = equalHeads || (i > 0 && items[i].head == items[i - 1].head);
        }
    } else if (!std::is_sorted(middle, slots.end(), slotLess<Slot>)) {
        std::stable_sort(middle, slots.end(), slotLess<Slot>);
    }
    if (sorted == 0 && !equalHeads) {
        // All keys differ (equal keys have equal heads): nothing to merge.
        sorted = slots.size();
        return;
    }
    if (middle != slots.begin() && slotLess(*middle, *(middle - 1))) {
        std::inplace_merge(slots.begin(), middle, slots.end(), slotLess<Slot>);
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (kept > 0 && slots[kept - 1]->head == slots[i]->head && slots[kept - 1]->key == slots[i]->key) {
            take(*slots[kept - 1], *slots[i]);
            data.destroySlot(slots[i]);
        } else {
            slots[kept++] = slots[i];
        }
    }
    slots.resize(kept);
    sorted = kept;
}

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
        ::operator delete(memory, bytes, std::align_val_t(alignment));
    }

    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

    std::mutex lock;
    std::vector<Block> blocks;
    std::size_t cachedBytes = 0;
};

// First block of a Parser's arena; later blocks grow geometrically.
constexpr std::size_t kInitialArenaBytes = 16 * 1024;

} // namespace

// ---------------------------------------------------------------------------------------------
// ParserArena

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
    constexpr std::size_t kMaxGrowthBytes = 1024 * 1024;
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

// ---------------------------------------------------------------------------------------------
// ParserGroupData

ParserGroupData::~ParserGroupData()
{
    for (ValueSlot* slot : values) {
        destroySlot(slot);
    }
    if (groups.empty()) {
        return;
    }
    // Detach the subtree level by level: a group is released only after its own sub-groups
    // have been moved out, so no destructor ever recurses into a child.
    std::vector<std::shared_ptr<ParserGroup>> pending;
    auto detach = [&pending](ParserGroupData& data) {
        for (GroupSlot* slot : data.groups) {
            pending.push_back(std::move(slot->group));
            data.destroySlot(slot);
        }
        data.groups.clear();
        data.sortedGroups = 0;
    };
    detach(*this);
    while (!pending.empty()) {
        std::shared_ptr<ParserGroup> group = std::move(pending.back());
        pending.pop_back();
        if (group && group.use_count() == 1) {
            detach(group->getData());
        }
    }
}

std::shared_ptr<ParserGroup> ParserGroupData::makeGroup() const
{
    return std::allocate_shared<ParserGroup>(std::pmr::polymorphic_allocator<ParserGroup>(resource), resource);
}

ValueEntry* ParserGroupData::findValue(std::string_view key) const
{
    auto it = lowerBound(values, key);
    return it != values.end() && (*it)->key == key ? &(*it)->entry : nullptr;
}

ParserGroup* ParserGroupData::findGroup(std::string_view key) const
{
    auto it = lowerBound(groups, key);
    return it != groups.end() && (*it)->key == key ? (*it)->group.get() : nullptr;
}

GroupSlot* ParserGroupData::makeGroupSlot(std::string_view key, std::shared_ptr<ParserGroup> group) const
{
    return makeSlot<GroupSlot>(resource, key, std::move(group));
}

void ParserGroupData::destroySlot(ValueSlot* slot) const
{
    destroySlotIn(resource, slot);
}

void ParserGroupData::destroySlot(GroupSlot* slot) const
{
    destroySlotIn(resource, slot);
}

void ParserGroupData::appendGroup(std::string_view key, std::shared_ptr<ParserGroup> group)
{
    groups.emplace_back(nullptr);
    try {
        groups.back() = makeGroupSlot(key, std::move(group));
    } catch (...) {
        groups.pop_back();
        throw;
    }
}

void ParserGroupData::finishRead()
{
    mergeAppended(*this, values, sortedValues, [](ValueSlot& kept, ValueSlot& later) {
        kept.entry.text.swap(later.entry.text);
        kept.entry.flags = later.entry.flags;
    });
    mergeAppended(*this, groups, sortedGroups, [](GroupSlot& kept, GroupSlot& later) {
        // The replaced sub-group moves into the later slot and is released with it.
        kept.group.swap(later.group);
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
        for (const ValueSlot* slot : from->values) {
            to->values.push_back(to->makeValueSlot(slot->key, slot->entry.text, slot->entry.flags));
        }
        to->sortedValues = to->values.size();
        to->lines = from->lines;
        to->groups.reserve(from->groups.size());
        for (const GroupSlot* slot : from->groups) {
            std::shared_ptr<ParserGroup> copy = to->makeGroup();
            ParserGroupData& copyData = copy->getData();
            copyData.flags = slot->group->getData().flags;
            to->groups.push_back(to->makeGroupSlot(slot->key, std::move(copy)));
            work.emplace_back(&slot->group->getData(), &copyData);
        }
        to->sortedGroups = to->groups.size();
    }
}

} // namespace tarnwick::editor
