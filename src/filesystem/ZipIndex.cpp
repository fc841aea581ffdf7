// Member index of a zip package: key arena, hash table and ordered traversal.
#include "filesystem/ZipIndex.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace tarnwick::filesystem {

namespace {

// Key bytes for all 256 byte values, taken from the C library once.
struct KeyTable {
    unsigned char map[256];
    KeyTable()
    {
        for (int c = 0; c < 256; ++c)
            map[c] = c == '\\' ? '/' : static_cast<unsigned char>(std::tolower(c));
    }
};

const unsigned char* keyTable()
{
    static const KeyTable table;
    return table.map;
}

void toKey(const unsigned char* map, const char* name, std::size_t length, char* key)
{
    for (std::size_t i = 0; i < length; ++i)
        key[i] = static_cast<char>(map[static_cast<unsigned char>(name[i])]);
}

std::uint64_t load64(const char* p)
{
    std::uint64_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// A multiply-and-fold hash over 8-byte words; the table only needs good spread, not a
// stable value across builds.
std::uint32_t hashKey(const char* key, std::size_t length)
{
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ (static_cast<std::uint64_t>(length) * 0xC2B2AE3D27D4EB4Full);
    std::size_t n = length;
    while (n >= 8) {
        h = (h ^ load64(key)) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
        key += 8;
        n -= 8;
    }
    if (n > 0) {
        std::uint64_t tail = 0;
        std::memcpy(&tail, key, n);
        h = (h ^ tail) * 0xFF51AFD7ED558CCDull;
    }
    h ^= h >> 29;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 32;
    return static_cast<std::uint32_t>(h);
}

std::size_t slotCountFor(std::size_t entryCount)
{
    std::size_t slots = 16;
    while (slots < entryCount * 2)
        slots *= 2;
    return slots;
}

} // namespace

unsigned char zipKeyByte(unsigned char c) { return keyTable()[c]; }

void ZipIndex::reserve(std::size_t entryCount, std::size_t nameBytes)
{
    arena.reserve(nameBytes);
    records.reserve(entryCount);
    entries.reserve(entryCount);
    std::size_t wanted = slotCountFor(entryCount);
    if (wanted > slots.size())
        rehash(wanted);
}

std::uint32_t ZipIndex::appendKey(const char* name, std::size_t length, std::size_t offset)
{
    if ((records.size() + 1) * 2 > slots.size())
        rehash(slotCountFor(records.size() + 1));
    if (records.size() == records.capacity())
        records.reserve(records.size() * 2 + 16);
    if (entries.size() == entries.capacity())
        entries.reserve(records.capacity());
    arena.resize(offset + length);
    char* key = &arena[0] + offset;
    toKey(keyTable(), name, length, key);
    return hashKey(key, length);
}

void ZipIndex::add(const char* name, std::size_t length, const ZipFileEntry& entry)
{
    if (length > maxKeyLength)
        length = maxKeyLength;
    // Room first: then a single probe finds either the equal key or the free slot that takes
    // the new one, instead of a lookup followed by a second probe for the free slot. Growing
    // never changes what the index holds.
    const std::size_t offset = arena.size();
    const std::uint32_t hash = appendKey(name, length, offset);
    const char* key = arena.data() + offset;

    const std::size_t i = probe(key, length, hash);
    if (slots[i].record != 0) {
        entries[slots[i].record - 1] = entry;
        arena.resize(offset);
        return;
    }
    // Neither push_back can throw: the room was made above.
    records.push_back({static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(length)});
    entries.push_back(entry);
    slots[i] = {hash, static_cast<std::uint32_t>(records.size())};
}

void ZipIndex::stage(const char* name, std::size_t length, const ZipFileEntry& entry)
{
    if (length > maxKeyLength)
        length = maxKeyLength;
    // Room for every staged member, so that commit() cannot fail and the prefetched slots
    // stay where they are.
    const std::size_t offset = arena.size();
    const std::uint32_t hash = appendKey(name, length, offset);
    records.push_back({static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(length)});
    entries.push_back(entry);
    stagedHashes[staged++] = hash;
    // The probe's first slot is a cache miss in a large index (most of the insert time in a
    // profile of bench/startup_bench.cpp): fetch it now, while the next members are read.
    __builtin_prefetch(&slots[hash & (slots.size() - 1)]);
}

void ZipIndex::commit()
{
    if (staged == 0)
        return;
    const std::size_t first = records.size() - staged;
    std::size_t kept = first;                      // staged records that stay, packed from first
    std::size_t arenaEnd = records[first].offset;  // key bytes of the kept ones end here
    for (std::size_t k = first; k < first + staged; ++k) {
        const std::uint32_t hash = stagedHashes[k - first];
        const KeyRecord record = records[k];
        const char* key = arena.data() + record.offset;
        const std::size_t i = probe(key, record.length, hash);
        if (slots[i].record != 0) {
            entries[slots[i].record - 1] = entries[k];
            continue;
        }
        if (kept != k) {
            // An earlier staged member was an equal key: close the gap it left.
            std::memmove(&arena[0] + arenaEnd, key, record.length);
            records[kept] = {static_cast<std::uint32_t>(arenaEnd), record.length};
            entries[kept] = entries[k];
        }
        arenaEnd += record.length;
        ++kept;
        slots[i] = {hash, static_cast<std::uint32_t>(kept)};
    }
    staged = 0;
    records.resize(kept);
    entries.resize(kept);
    arena.resize(arenaEnd);
}

void ZipIndex::shrinkToFit()
{
    // Moving a large index costs more than a little slack: only room of more than an eighth
    // of a buffer is given back.
    const auto wasteful = [](std::size_t used, std::size_t capacity) { return capacity - used > capacity / 8; };
    if (wasteful(arena.size(), arena.capacity()))
        arena.shrink_to_fit();
    if (wasteful(records.size(), records.capacity()))
        records.shrink_to_fit();
    if (wasteful(entries.size(), entries.capacity()))
        entries.shrink_to_fit();
    const std::size_t wanted = slotCountFor(records.size());
    if (wanted < slots.size())
        rehash(wanted);
}

void ZipIndex::clear()
{
    staged = 0;
    decltype(arena)().swap(arena);
    decltype(records)().swap(records);
    decltype(entries)().swap(entries);
    decltype(slots)().swap(slots);
}

std::size_t ZipIndex::probe(const char* key, std::size_t length, std::uint32_t hash) const
{
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots[i];
        if (slot.record == 0)
            return i;
        if (slot.hash == hash) {
            const KeyRecord& record = records[slot.record - 1];
            if (record.length == length && std::memcmp(arena.data() + record.offset, key, length) == 0)
                return i;
        }
    }
}

void ZipIndex::rehash(std::size_t slotCount)
{
    std::vector<Slot, ZipIndexAllocator<Slot>> table(slotCount, Slot{0, 0});
    const std::size_t mask = slotCount - 1;
    for (const Slot& slot : slots) {
        if (slot.record == 0)
            continue;
        std::size_t i = slot.hash & mask;
        while (table[i].record != 0)
            i = (i + 1) & mask;
        table[i] = slot;
    }
    slots.swap(table);
}

const ZipFileEntry* ZipIndex::find(const std::string& name) const
{
    if (slots.empty() || name.size() > maxKeyLength)
        return nullptr;
    char key[maxKeyLength];
    toKey(keyTable(), name.data(), name.size(), key);
    const std::uint32_t found = slots[probe(key, name.size(), hashKey(key, name.size()))].record;
    return found != 0 ? &entries[found - 1] : nullptr;
}

ZipFileEntry* ZipIndex::find(const std::string& name)
{
    return const_cast<ZipFileEntry*>(static_cast<const ZipIndex*>(this)->find(name));
}

std::string_view ZipIndex::keyAt(std::size_t i) const
{
    return std::string_view(arena.data() + records[i].offset, records[i].length);
}

std::vector<std::uint32_t> ZipIndex::orderedKeys() const
{
    std::vector<std::uint32_t> order(records.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<std::uint32_t>(i);
    // string_view compares like memcmp: unsigned bytes, then length.
    std::sort(order.begin(), order.end(),
              [this](std::uint32_t a, std::uint32_t b) { return keyAt(a) < keyAt(b); });
    return order;
}

std::size_t ZipIndex::memoryBytes() const
{
    return arena.capacity() + records.capacity() * sizeof(KeyRecord) +
           entries.capacity() * sizeof(ZipFileEntry) + slots.capacity() * sizeof(Slot);
}

} // namespace tarnwick::filesystem
