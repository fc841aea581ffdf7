// Parser and ParserGroup: lookups, deep copy, the reader, the canonical writer and the
// unreferenced-key walk. Every walk over a subtree uses an explicit stack, never recursion,
// so that nesting depth is limited by memory alone.
#include "parser/Parser.h"
#include "parser/ParserGroupData.h"

#include "filesystem/Streams.h"
#include "support/Logger.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

namespace tarnwick::editor {

namespace {

// Whitespace of the format: space, tab, line feed, carriage return and NUL.
bool isSpace(char c)
{
    constexpr std::uint64_t spaces = (1ull << ' ') | (1ull << '\t') | (1ull << '\n') | (1ull << '\r') | 1ull;
    unsigned char byte = static_cast<unsigned char>(c);
    return byte <= ' ' && ((spaces >> byte) & 1u) != 0;
}

std::string_view trimRight(std::string_view text)
{
    std::size_t end = text.size();
    while (end > 0 && isSpace(text[end - 1])) {
        --end;
    }
    return text.substr(0, end);
}

std::string_view trimLeft(std::string_view text)
{
    std::size_t begin = 0;
    while (begin < text.size() && isSpace(text[begin])) {
        ++begin;
    }
    return text.substr(begin);
}

// The shared, immutable empty results of lookups that find nothing. Created on first use and
// never destroyed, so that they stay valid even for users that run during static destruction.
const ParserGroup& sharedEmptyGroupForName()
{
    static const ParserGroup* const group = std::make_unique<ParserGroup>().release();
    return *group;
}

const ParserGroup& sharedEmptyGroupForIndex()
{
    static const ParserGroup* const group = std::make_unique<ParserGroup>().release();
    return *group;
}

template <typename Slot>
bool slotLess(const Slot* a, const Slot* b)
{
    return KeyOrder::less(a->head, a->key, b->head, b->key);
}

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
void copyBytes(char* destination, const char* source, std::size_t n)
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

// During a read: the latest sub-group of that name so far (appended ones first, newest first).
ParserGroup* findGroupWhileReading(const ParserGroupData& data, std::string_view name)
{
    for (std::size_t i = data.groups.size(); i > data.sortedGroups; --i) {
        if (data.groups[i - 1]->key == name) {
            return data.groups[i - 1]->group.get();
        }
    }
    auto end = data.groups.begin() + static_cast<std::ptrdiff_t>(data.sortedGroups);
    auto it = lowerBound(data.groups.begin(), end, name);
    return it != end && (*it)->key == name ? (*it)->group.get() : nullptr;
}

// Copies src's values, lines and flag word into the empty dst, and deep copies of src's
// sub-groups into new groups of dst's resource, walking the source with an explicit stack.
// The source is only read, so it may be anywhere in the tree that dst will join.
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

ValueSlot* ParserGroupData::makeValueSlot(std::string_view key, std::string_view text, std::uint32_t flags) const
{
    // Not through makeSlot: the entry (and its text) is constructed in place, not moved in.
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
// ParserGroup

void ParserGroup::DataDeleter::operator()(ParserGroupData* data) const
{
    ParserArena* arena = data->resource;
    data->~ParserGroupData();
    arena->give(data, sizeof(ParserGroupData), alignof(ParserGroupData));
}

ParserGroup::ParserGroup() : ParserGroup(&ParserArena::heap()) {}

ParserGroup::ParserGroup(ParserArena* arena)
{
    void* storage = arena->take(sizeof(ParserGroupData), alignof(ParserGroupData));
    // The constructor only records the arena in empty containers; it does not throw.
    data.reset(::new (storage) ParserGroupData(arena));
}

ParserGroup::ParserGroup(const ParserGroup& other) : ParserGroup()
{
    copyFrom(other);
}

ParserGroup& ParserGroup::operator=(const ParserGroup& other)
{
    copyFrom(other);
    return *this;
}

ParserGroup::~ParserGroup() = default;

const std::string& ParserGroup::getValue(std::string_view key, const std::string& defaultValue) const
{
    if (ValueEntry* entry = data->findValue(key)) {
        entry->flags |= kReferencedFlag;
        return entry->text;
    }
    if ((data->flags & kWarnMissingKeyFlag) != 0) {
        util::Logger::getInstance().debug(std::string("ParserGroupData::getValue - Given key \"")
                                              .append(key)
                                              .append("\" does not exist, returning default value."));
    }
    return defaultValue;
}

const std::string& ParserGroup::getValue(std::string_view key) const
{
    return getValue(key, data->emptyText);
}

void ParserGroup::setValue(std::string_view key, std::string_view text)
{
    ParserGroupData::ValueList& values = data->values;
    auto it = lowerBound(values, key);
    if (it != values.end() && (*it)->key == key) {
        // An existing entry keeps its other flag bits; the text may be a view of the entry's
        // own text, which assign handles.
        (*it)->entry.text.assign(text.data(), text.size());
        (*it)->entry.flags |= kReferencedFlag;
        return;
    }
    std::ptrdiff_t at = it - values.begin();
    ValueSlot* slot = data->makeValueSlot(key, text, kReferencedFlag);
    try {
        values.insert(values.begin() + at, slot);
    } catch (...) {
        data->destroySlot(slot);
        throw;
    }
    data->sortedValues = values.size();
}

const ParserGroup& ParserGroup::getSubGroup(std::string_view name) const
{
    const ParserGroup* group = data->findGroup(name);
    return group != nullptr ? *group : sharedEmptyGroupForName();
}

ParserGroup& ParserGroup::getSubGroup(std::string_view name)
{
    ParserGroupData::GroupList& groups = data->groups;
    auto it = lowerBound(groups, name);
    if (it != groups.end() && (*it)->key == name) {
        return *(*it)->group;
    }
    std::ptrdiff_t at = it - groups.begin();
    GroupSlot* slot = data->makeGroupSlot(name, data->makeGroup());
    try {
        groups.insert(groups.begin() + at, slot);
    } catch (...) {
        data->destroySlot(slot);
        throw;
    }
    data->sortedGroups = groups.size();
    return *slot->group;
}

int ParserGroup::getSubGroupCount() const
{
    return static_cast<int>(data->groups.size());
}

std::string_view ParserGroup::getSubGroupName(int index) const
{
    if (index < 0 || index >= getSubGroupCount()) {
        return std::string_view();
    }
    return data->groups[static_cast<std::size_t>(index)]->key;
}

const ParserGroup& ParserGroup::getSubGroup(int index) const
{
    if (index < 0 || index >= getSubGroupCount()) {
        return sharedEmptyGroupForIndex();
    }
    return *data->groups[static_cast<std::size_t>(index)]->group;
}

int ParserGroup::getValueCount() const
{
    return static_cast<int>(data->values.size());
}

std::string_view ParserGroup::getValueKey(int index) const
{
    if (index < 0 || index >= getValueCount()) {
        return std::string_view();
    }
    return data->values[static_cast<std::size_t>(index)]->key;
}

int ParserGroup::getLineCount() const
{
    return static_cast<int>(data->lines.size());
}

std::string_view ParserGroup::getLine(int index) const
{
    if (index < 0 || index >= getLineCount()) {
        return std::string_view();
    }
    return data->lines[static_cast<std::size_t>(index)];
}

void ParserGroup::copyFrom(const ParserGroup& other)
{
    if (&other == this) {
        return;
    }
    // Build the copy beside the current content, then swap it in: other may be an ancestor
    // or a descendant of this group, and must stay intact until the copy is complete.
    ParserGroupData staging(data->resource);
    copyContent(*other.data, staging);
    std::swap(data->values, staging.values);
    std::swap(data->sortedValues, staging.sortedValues);
    std::swap(data->groups, staging.groups);
    std::swap(data->sortedGroups, staging.sortedGroups);
    std::swap(data->lines, staging.lines);
    // staging now holds the previous content and releases it here.
}

std::uint32_t ParserGroup::getFlags() const
{
    return data->flags;
}

void ParserGroup::setFlags(std::uint32_t flags)
{
    data->flags = flags;
}

// ---------------------------------------------------------------------------------------------
// Reading

namespace {

// Bytes of one file, handed to the line reader block by block.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Fills up to capacity bytes of block; returns how many (0 at the end).
    virtual std::size_t fill(char* block, std::size_t capacity) = 0;
};

class MemorySource : public ByteSource {
public:
    MemorySource(const char* bytes, std::size_t size) : bytes(bytes), remaining(size) {}
    std::size_t fill(char* block, std::size_t capacity) override
    {
        std::size_t count = std::min(capacity, remaining);
        std::memcpy(block, bytes, count);
        bytes += count;
        remaining -= count;
        return count;
    }

private:
    const char* bytes;
    std::size_t remaining;
};

// Reads exactly the size that the stream reported, in blocks.
class StreamSource : public ByteSource {
public:
    StreamSource(filesystem::InputStream& in, std::size_t size) : in(in), remaining(size) {}
    std::size_t fill(char* block, std::size_t capacity) override
    {
        std::size_t count = std::min(capacity, remaining);
        // Zeroed first: a stream that delivers fewer bytes than it announced leaves whitespace.
        std::memset(block, 0, count);
        in.read(reinterpret_cast<unsigned char*>(block), static_cast<int>(count));
        remaining -= count;
        return count;
    }

private:
    filesystem::InputStream& in;
    std::size_t remaining;
};

// Splits the bytes of a source into significant lines: carriage returns removed, comments
// cut, whitespace trimmed. A returned view stays valid until the next call, except that the
// line passed to hold() is kept (and may move: read it back with held()).
class LineReader {
public:
    explicit LineReader(ByteSource& source) : source(source), block(kBlockSize) {}

    std::optional<std::string_view> readLine()
    {
        for (;;) {
            std::size_t lineEnd = end;
            if (const void* lineFeed = std::memchr(block.data() + position, '\n', end - position)) {
                lineEnd = static_cast<std::size_t>(static_cast<const char*>(lineFeed) - block.data());
            } else if (!exhausted) {
                refill();
                continue;
            } else if (position == end) {
                return std::nullopt;
            }
            std::size_t lineBegin = position;
            position = lineEnd < end ? lineEnd + 1 : end;
            if (std::optional<std::string_view> line = significant(lineBegin, lineEnd)) {
                return line;
            }
        }
    }

    void hold(std::string_view line)
    {
        heldOffset = static_cast<std::size_t>(line.data() - block.data());
        heldLength = line.size();
    }
    void holdNothing() { heldLength = 0; }
    std::string_view held() const { return std::string_view(block.data() + heldOffset, heldLength); }

private:
    static constexpr std::size_t kBlockSize = 64 * 1024;

    // Keeps the held line and then the unfinished line at the front of the block and appends
    // the next bytes; a line longer than the block doubles it. The byte-order mark is
    // skipped at the very start.
    void refill()
    {
        // Blanks at the start of the unfinished line can never be part of a significant line,
        // and what lies between the held line and the unfinished one is read: dropping both
        // keeps long runs of NUL bytes or spaces from growing the block.
        while (position < end && isSpace(block[position])) {
            ++position;
        }
        if (heldLength > 0 && heldOffset > 0) {
            std::memmove(block.data(), block.data() + heldOffset, heldLength);
        }
        std::size_t front = heldLength;
        if (position > front) {
            std::memmove(block.data() + front, block.data() + position, end - position);
        }
        end = front + (end - position);
        position = front;
        heldOffset = 0;
        nextCarriageReturn = nextSlash = 0;
        if (end == block.size()) {
            block.resize(block.size() * 2);
        }
        std::size_t count = source.fill(block.data() + end, block.size() - end);
        if (count == 0) {
            exhausted = true;
        }
        end += count;
        if (atStart) {
            atStart = false;
            if (end >= 3 && static_cast<unsigned char>(block[0]) == 0xEF &&
                static_cast<unsigned char>(block[1]) == 0xBB && static_cast<unsigned char>(block[2]) == 0xBF) {
                position = 3;
            }
        }
    }

    // Offset of the first c at or after from in the block (end when there is none), kept
    // in cache so that a block without c is scanned once, not once per line.
    std::size_t findFrom(std::size_t from, char c, std::size_t& cache)
    {
        if (cache < from || cache == 0) {
            const void* found = std::memchr(block.data() + from, c, end - from);
            cache = found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - block.data()) : end;
        }
        return cache;
    }

    // The significant part of the physical line [lineBegin, lineEnd) of the block, or nothing.
    std::optional<std::string_view> significant(std::size_t lineBegin, std::size_t lineEnd)
    {
        char* begin = block.data() + lineBegin;
        char* stop = block.data() + lineEnd;
        char* slash = nullptr;
        if (findFrom(lineBegin, '\r', nextCarriageReturn) < lineEnd) {
            // Rare: drop the carriage returns in place, then look for "//" in what is left.
            char* out = block.data() + nextCarriageReturn;
            for (char* in = out + 1; in < stop; ++in) {
                if (*in != '\r') {
                    *out++ = *in;
                }
            }
            stop = out;
            slash = static_cast<char*>(std::memchr(begin, '/', static_cast<std::size_t>(stop - begin)));
        } else if (findFrom(lineBegin, '/', nextSlash) < lineEnd) {
            slash = block.data() + nextSlash;
        }
        while (slash != nullptr) {
            if (slash + 1 < stop && slash[1] == '/') {
                stop = slash;
                break;
            }
            slash = static_cast<char*>(std::memchr(slash + 1, '/', static_cast<std::size_t>(stop - slash - 1)));
        }
        while (begin < stop && *begin == ' ') { // indentation, the common case
            ++begin;
        }
        while (begin < stop && isSpace(*begin)) {
            ++begin;
        }
        while (stop > begin && isSpace(stop[-1])) {
            --stop;
        }
        if (begin == stop) {
            return std::nullopt;
        }
        return std::string_view(begin, static_cast<std::size_t>(stop - begin));
    }

    ByteSource& source;
    std::vector<char> block;
    std::size_t position = 0;
    std::size_t end = 0;
    std::size_t heldOffset = 0;
    std::size_t heldLength = 0;
    std::size_t nextCarriageReturn = 0;
    std::size_t nextSlash = 0;
    bool exhausted = false;
    bool atStart = true;
};

// One significant line of a group body that is not a header: a value or a free line.
void storeLine(ParserGroupData& group, std::string_view line, std::uint32_t flags)
{
    if (line.empty() || line == "{" || line == "}") {
        return;
    }
    const char* equals = static_cast<const char*>(std::memchr(line.data(), '=', line.size()));
    std::string_view key;
    std::string_view text;
    if (equals != nullptr) {
        // The line is trimmed, so its first byte is no whitespace: the key ends after it.
        const char* keyEnd = equals;
        while (keyEnd > line.data() && isSpace(keyEnd[-1])) {
            --keyEnd;
        }
        const char* textBegin = equals + 1;
        const char* lineEnd = line.data() + line.size();
        while (textBegin < lineEnd && isSpace(*textBegin)) {
            ++textBegin;
        }
        key = std::string_view(line.data(), static_cast<std::size_t>(keyEnd - line.data()));
        text = std::string_view(textBegin, static_cast<std::size_t>(lineEnd - textBegin));
    }
    if (!key.empty() && line[0] != '<') {
        // Appended; the group's finishRead sorts it in and lets it replace an earlier entry.
        if (group.values.capacity() == 0) {
            group.values.reserve(16);
        }
        group.values.emplace_back(nullptr);
        try {
            group.values.back() = group.makeValueSlot(key, text, flags);
        } catch (...) {
            group.values.pop_back();
            throw;
        }
    } else {
        group.lines.emplace_back(line);
    }
}

// A group being read: the owning pointer that its parent will receive, and its name.
struct OpenGroup {
    std::shared_ptr<ParserGroup> group;
    std::string name;
};

// Appends a finished sub-group; the parent's finishRead sorts it in and lets it replace an
// earlier sub-group of the same name.
void appendGroup(ParserGroupData& parent, std::string_view name, std::shared_ptr<ParserGroup> group)
{
    parent.groups.emplace_back(nullptr);
    try {
        parent.groups.back() = parent.makeGroupSlot(name, std::move(group));
    } catch (...) {
        parent.groups.pop_back();
        throw;
    }
}

// Sorts in what a read appended to the root, also when the read ends by an exception.
struct FinishRootRead {
    ParserGroupData& root;
    ~FinishRootRead() { root.finishRead(); }
};

// Reads all significant lines of the source into root. The body of every group follows the
// same steps; nesting is kept on an explicit stack of open groups.
void parseInto(ParserGroupData& root, ByteSource& source, std::uint32_t flags)
{
    FinishRootRead finishRoot{root};
    LineReader reader(source);
    std::vector<OpenGroup> open;
    ParserGroupData* current = &root;

    // The line before the current one, kept alive in the reader's buffer.
    std::string_view pending;
    auto setPending = [&](std::optional<std::string_view> line) {
        if (line) {
            reader.hold(*line);
            pending = *line;
        } else {
            reader.holdNothing();
            pending = std::string_view();
        }
    };
    // Ends the innermost open group: its parent receives it under its name.
    auto closeGroup = [&]() {
        OpenGroup done = std::move(open.back());
        open.pop_back();
        done.group->getData().finishRead();
        current = open.empty() ? &root : &open.back().group->getData();
        appendGroup(*current, done.name, std::move(done.group));
    };
    // The first line of a body; a body that starts with "}" is empty.
    auto beginBody = [&]() -> bool {
        setPending(reader.readLine());
        return pending.empty() || pending[0] != '}';
    };

    if (!beginBody()) {
        return;
    }
    for (;;) {
        std::optional<std::string_view> line = reader.readLine();
        pending = reader.held(); // the buffer may have moved
        if (!line) {
            // End of input closes every open group; their bodies hold nothing pending.
            storeLine(*current, pending, flags);
            while (!open.empty()) {
                closeGroup();
            }
            return;
        }
        if ((*line)[0] == '{') {
            // The pending line is the header "name" or "name : base".
            std::string_view name = pending;
            std::string_view base;
            std::size_t colon = pending.find(':');
            if (colon != std::string_view::npos) {
                base = trimLeft(pending.substr(colon + 1));
                if (colon > 0) {
                    name = trimRight(pending.substr(0, colon));
                }
            }
            std::shared_ptr<ParserGroup> group = current->makeGroup();
            ParserGroupData& data = group->getData();
            data.flags = flags;
            if (!base.empty()) {
                if (const ParserGroup* baseGroup = findGroupWhileReading(*current, base)) {
                    copyContent(baseGroup->getData(), data);
                    data.flags = flags;
                }
            }
            open.push_back(OpenGroup{std::move(group), std::string(name)});
            current = &data;
            if (!beginBody()) {
                closeGroup();
                setPending(std::nullopt);
            }
            continue;
        }
        storeLine(*current, pending, flags);
        if ((*line)[0] == '}') {
            if (open.empty()) {
                return; // a "}" at the top level ends reading
            }
            closeGroup();
            setPending(std::nullopt);
            continue;
        }
        setPending(line);
    }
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

} // namespace

// ---------------------------------------------------------------------------------------------
// Parser

namespace {
// First block of a Parser's arena; later blocks grow geometrically.
constexpr std::size_t kInitialArenaBytes = 16 * 1024;
} // namespace

Parser::Parser(bool checkUnreferenced, bool warnMissingKeys)
    : memory(std::make_unique<ParserArena>(&BlockCache::instance(), kInitialArenaBytes)),
      root(memory.get()), checkUnreferenced(checkUnreferenced), warnMissingKeys(warnMissingKeys)
{
}

Parser::~Parser()
{
    if (checkUnreferenced) {
        checkUnreferencedKeys();
    }
}

void Parser::readBuffer(const char* bytes, std::size_t size)
{
    root.setFlags(warnMissingKeys ? kWarnMissingKeyFlag : 0);
    if (bytes == nullptr || size == 0) {
        return;
    }
    try {
        MemorySource source(bytes, size);
        parseInto(root.getData(), source, root.getFlags());
    } catch (...) {
        // Out of memory: the tree keeps what was read so far.
    }
}

void Parser::checkUnreferencedKeys() const
{
    try {
        parser_unreferenced_check_walk(root);
    } catch (...) {
        // Out of memory while forming a message: the remaining warnings are dropped.
    }
}

filesystem::InputStream& operator>>(filesystem::InputStream& in, Parser& parser)
{
    ParserGroup& root = parser.getRootGroup();
    root.setFlags(parser.warnMissingKeys ? kWarnMissingKeyFlag : 0);
    if (!in.getBuffer() || in.isEof()) {
        return in;
    }
    int size = in.getSize();
    if (size <= 0) {
        return in;
    }
    try {
        StreamSource source(in, static_cast<std::size_t>(size));
        parseInto(root.getData(), source, root.getFlags());
    } catch (...) {
        // Out of memory: the tree keeps what was read so far.
    }
    return in;
}

filesystem::InputStream operator>>(filesystem::InputStream&& in, Parser& parser)
{
    filesystem::InputStream stream = std::move(in);
    stream >> parser;
    return stream;
}

// ---------------------------------------------------------------------------------------------
// Writing

namespace {

void lineEnd(std::ostream& out)
{
    out.put('\n');
    out.flush();
}

void indent(std::ostream& out, int depth)
{
    static const char spaces[] = "                                                                ";
    std::size_t count = static_cast<std::size_t>(std::min(depth, kMaxIndentDepth)) * 3;
    while (count > 0) {
        std::size_t chunk = std::min(count, sizeof(spaces) - 1);
        out.write(spaces, static_cast<std::streamsize>(chunk));
        count -= chunk;
    }
}

void writeText(std::ostream& out, std::string_view text)
{
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void writeValues(std::ostream& out, const ParserGroupData& data, int depth)
{
    for (const ValueSlot* slot : data.values) {
        indent(out, depth);
        writeText(out, slot->key);
        out.write(" = ", 3);
        writeText(out, slot->entry.text);
        lineEnd(out);
    }
}

void writeLines(std::ostream& out, const ParserGroupData& data, int depth)
{
    if (data.lines.empty()) {
        return;
    }
    if (!data.groups.empty() || !data.values.empty()) {
        lineEnd(out);
    }
    for (const std::pmr::string& line : data.lines) {
        indent(out, depth);
        writeText(out, line);
        lineEnd(out);
    }
}

} // namespace

void writeGroup(std::ostream& out, const ParserGroup& group, int depth)
{
    struct Frame {
        const ParserGroupData* data;
        std::size_t next;
        int depth;
    };
    std::vector<Frame> stack;
    const ParserGroupData& top = group.getData();
    writeValues(out, top, depth);
    stack.push_back(Frame{&top, 0, depth});
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next < frame.data->groups.size()) {
            const GroupSlot* slot = frame.data->groups[frame.next];
            if (frame.next > 0 || !frame.data->values.empty()) {
                lineEnd(out);
            }
            ++frame.next;
            int depthHere = frame.depth;
            indent(out, depthHere);
            writeText(out, slot->key);
            lineEnd(out);
            indent(out, depthHere);
            out.put('{');
            lineEnd(out);
            const ParserGroupData& childData = slot->group->getData();
            writeValues(out, childData, depthHere + 1);
            stack.push_back(Frame{&childData, 0, depthHere + 1}); // frame is stale now
        } else {
            writeLines(out, *frame.data, frame.depth);
            stack.pop_back();
            if (!stack.empty()) {
                indent(out, stack.back().depth);
                out.put('}');
                lineEnd(out);
            }
        }
    }
}

std::ostream& operator<<(std::ostream& out, const Parser& parser)
{
    try {
        writeGroup(out, parser.getRootGroup(), 0);
        lineEnd(out);
    } catch (...) {
        // A stream that throws on failure, or out of memory: mark the stream as failed.
        out.setstate(std::ios_base::badbit);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Unreferenced keys

void parser_unreferenced_check_walk(const ParserGroup& group)
{
    struct Frame {
        const ParserGroupData* data;
        std::size_t next;
    };
    std::vector<Frame> stack;
    stack.push_back(Frame{&group.getData(), 0});
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next < frame.data->groups.size()) {
            const ParserGroupData& child = frame.data->groups[frame.next]->group->getData();
            ++frame.next;
            stack.push_back(Frame{&child, 0}); // frame is stale now
            continue;
        }
        for (const ValueSlot* slot : frame.data->values) {
            if ((slot->entry.flags & kReferencedFlag) == 0) {
                util::Logger::getInstance().warning(
                    std::string("parser_unreferenced_check_walk - Unreferenced parser group key \"")
                        .append(slot->key)
                        .append("\"."));
            }
        }
        stack.pop_back();
    }
}

} // namespace tarnwick::editor
