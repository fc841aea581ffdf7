// Member index of a zip package: key arena, hash table and ordered traversal.
#include "filesystem/zip/ZipIndex.h"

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

// The fewest slots (a power of two, at least 16) that hold entryCount members at most seven
// eighths full. With a slot of four bytes that carries part of the hash, a fuller table costs
// a few more probes through adjacent slots but far fewer pages of memory.
std::size_t slotCountFor(std::size_t entryCount)
{
    std::size_t slots = 16;
    while (entryCount > slots - slots / 8)
        slots *= 2;
    return slots;
}

// Keys are at most this far into the arena: their offsets are held in 32 bits.
constexpr std::size_t maxArenaBytes = 0xFFFFFFFFu;

} // namespace

unsigned char zipKeyByte(unsigned char c) { return keyTable()[c]; }

void ZipIndex::reserve(std::size_t entryCount, std::size_t nameBytes)
{
    arena.reserve(std::min(nameBytes, maxArenaBytes));
    keyEnds.reserve(entryCount);
    entries.reserve(entryCount);
    std::size_t wanted = slotCountFor(entryCount);
    if (wanted > slots.size())
        rehash(wanted);
}

std::uint32_t ZipIndex::appendKey(const char* name, std::size_t length)
{
    if (entries.size() + 1 > slots.size() - slots.size() / 8)
        rehash(slotCountFor(entries.size() + 1));
    if (entries.size() == entries.capacity())
        entries.reserve(entries.size() * 2 + 16);
    if (keyEnds.size() == keyEnds.capacity())
        keyEnds.reserve(entries.capacity());
    if (length > maxArenaBytes - arena.size())
        throw std::bad_alloc();
    if (arena.capacity() == 0)
        arena.reserve(256);
    char* key = arena.append(length);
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
    const std::uint32_t hash = appendKey(name, length);
    const char* key = arena.data() + offset;

    const std::size_t i = probe(key, length, hash);
    if (slots[i] != 0) {
        entries[(slots[i] & ~tagMask) - 1] = entry;
        arena.truncate(offset);
        return;
    }
    // Neither push_back can throw: the room was made above.
    keyEnds.push_back(static_cast<std::uint32_t>(arena.size()));
    entries.push_back(entry);
    slots[i] = (hash & tagMask) | static_cast<std::uint32_t>(entries.size());
}

void ZipIndex::stage(const char* name, std::size_t length, const ZipFileEntry& entry)
{
    if (length > maxKeyLength)
        length = maxKeyLength;
    // Room for every staged member, so that commit() cannot fail and the prefetched slots
    // stay where they are.
    const std::uint32_t hash = appendKey(name, length);
    keyEnds.push_back(static_cast<std::uint32_t>(arena.size()));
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
    const std::size_t first = entries.size() - staged;
    std::size_t kept = first;                 // staged members that stay, packed from first
    std::size_t arenaEnd = keyStart(first);   // key bytes of the kept ones end here
    std::size_t nextStart = arenaEnd;         // where the next staged key starts as staged
    const std::uint32_t numberMask = ~tagMask;
    for (std::size_t k = first; k < first + staged; ++k) {
        const std::uint32_t hash = stagedHashes[k - first];
        const std::size_t start = nextStart;
        const std::size_t length = keyEnds[k] - start;
        nextStart = keyEnds[k];
        const char* key = arena.data() + start;
        const std::size_t i = probe(key, length, hash);
        if (slots[i] != 0) {
            entries[(slots[i] & numberMask) - 1] = entries[k];
            continue;
        }
        if (kept != k) {
            // An earlier staged member was an equal key: close the gap it left.
            std::memmove(arena.data() + arenaEnd, key, length);
            entries[kept] = entries[k];
        }
        arenaEnd += length;
        keyEnds[kept] = static_cast<std::uint32_t>(arenaEnd);
        ++kept;
        slots[i] = (hash & tagMask) | static_cast<std::uint32_t>(kept);
    }
    staged = 0;
    keyEnds.truncate(kept);
    entries.truncate(kept);
    arena.truncate(arenaEnd);
}

void ZipIndex::shrinkToFit()
{
    // Only room of more than an eighth of a buffer is given back. Large buffers give back
    // their unused pages where they are, without moving.
    const auto wasteful = [](std::size_t used, std::size_t capacity) { return capacity - used > capacity / 8; };
    if (wasteful(arena.size(), arena.capacity()))
        arena.shrinkToFit();
    if (wasteful(keyEnds.size(), keyEnds.capacity()))
        keyEnds.shrinkToFit();
    if (wasteful(entries.size(), entries.capacity()))
        entries.shrinkToFit();
    const std::size_t wanted = slotCountFor(entries.size());
    if (wanted < slots.size())
        rehash(wanted);
}

void ZipIndex::clear()
{
    staged = 0;
    decltype(arena)().swap(arena);
    decltype(keyEnds)().swap(keyEnds);
    decltype(entries)().swap(entries);
    decltype(slots)().swap(slots);
    tagMask = 0;
}

std::size_t ZipIndex::probe(const char* key, std::size_t length, std::uint32_t hash) const
{
    const std::size_t mask = slots.size() - 1;
    const std::uint32_t tag = hash & tagMask;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint32_t slot = slots[i];
        if (slot == 0)
            return i;
        if ((slot & tagMask) == tag) {
            const std::size_t member = (slot & ~tagMask) - 1;
            const std::size_t start = keyStart(member);
            // An arena that holds only empty keys may have no buffer at all.
            if (keyEnds[member] - start == length && (length == 0 || std::memcmp(arena.data() + start, key, length) == 0))
                return i;
        }
    }
}

void ZipIndex::rehash(std::size_t slotCount)
{
    // Slots keep only part of the hash: each key's hash is taken again. Only members in the
    // table move (staged ones carry their hashes with them).
    ZipIndexBuffer<std::uint32_t> table;
    table.assignZeros(slotCount);
    const std::size_t mask = slotCount - 1;
    const std::uint32_t newTagMask = ~static_cast<std::uint32_t>(mask);
    const std::uint32_t numberMask = ~tagMask;
    for (std::size_t s = 0; s < slots.size(); ++s) {
        const std::uint32_t slot = slots[s];
        if (slot == 0)
            continue;
        const std::uint32_t number = slot & numberMask;
        const std::size_t start = keyStart(number - 1);
        const std::uint32_t hash = hashKey(arena.data() + start, keyEnds[number - 1] - start);
        std::size_t i = hash & mask;
        while (table[i] != 0)
            i = (i + 1) & mask;
        table[i] = (hash & newTagMask) | number;
    }
    slots.swap(table);
    tagMask = newTagMask;
}

const ZipFileEntry* ZipIndex::find(const std::string& name) const
{
    if (slots.empty() || name.size() > maxKeyLength)
        return nullptr;
    char key[maxKeyLength];
    toKey(keyTable(), name.data(), name.size(), key);
    const std::uint32_t found = slots[probe(key, name.size(), hashKey(key, name.size()))];
    return found != 0 ? &entries[(found & ~tagMask) - 1] : nullptr;
}

ZipFileEntry* ZipIndex::find(const std::string& name)
{
    return const_cast<ZipFileEntry*>(static_cast<const ZipIndex*>(this)->find(name));
}

std::string_view ZipIndex::keyAt(std::size_t i) const
{
    const std::size_t start = keyStart(i);
    return std::string_view(arena.data() + start, keyEnds[i] - start);
}

std::vector<std::uint32_t> ZipIndex::orderedKeys() const
{
    std::vector<std::uint32_t> order(entries.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<std::uint32_t>(i);
    // string_view compares like memcmp: unsigned bytes, then length.
    std::sort(order.begin(), order.end(),
              [this](std::uint32_t a, std::uint32_t b) { return keyAt(a) < keyAt(b); });
    return order;
}

std::size_t ZipIndex::memoryBytes() const
{
    return arena.capacity() + keyEnds.capacity() * sizeof(std::uint32_t) + entries.capacity() * sizeof(ZipFileEntry) +
           slots.capacity() * sizeof(std::uint32_t);
}

} // namespace tarnwick::filesystem
