// The member index of a zip package: lower-cased member names in one arena, looked up through
// an open-addressing hash table sized from the member count, with no allocation per member.
#pragma once

#include "filesystem/ZipIndexMemory.h"

#include <minizip/unzip.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::filesystem {

// One indexed member: its uncompressed size (never 0, always below 2 GiB) and where the
// archive reader finds it again.
struct ZipFileEntry {
    std::uint32_t size = 0;
    unz64_file_pos filePosition{};
};

// Byte used for byte c in an index key: the C library's tolower of it, and "/" for "\".
unsigned char zipKeyByte(unsigned char c);

// Keys are names after slash and letter-case normalisation. It behaves like an ordered map
// from key to entry: adding an equal key again replaces the entry and keeps one key, and
// orderedKeys() gives the keys in ascending byte order. Member names must be shorter than
// maxKeyLength bytes; a lookup of a longer name finds nothing.
class ZipIndex {
public:
    static constexpr std::size_t maxKeyLength = 1023;

    // Prepares room for about entryCount members whose names take about nameBytes in all.
    // Only a hint: the index grows past it. Throws std::bad_alloc when memory runs out.
    void reserve(std::size_t entryCount, std::size_t nameBytes);
    // Adds the member called name (length bytes, at most maxKeyLength) under its key; an equal
    // key already present takes the new entry. Throws std::bad_alloc when memory runs out,
    // leaving the index as it was before the call.
    void add(const char* name, std::size_t length, const ZipFileEntry& entry);
    // The same as add() for a run of members, faster: stage() takes a member's key at once and
    // fetches the part of the hash table it will need ahead of time; commit() then inserts the
    // staged members in order, with the same result as adding them one by one. At most
    // stageCapacity members may be staged; the index must not be read or added to otherwise
    // while members are staged. Both throw std::bad_alloc when memory runs out (the staged
    // members are then lost; clear() leaves a usable index).
    static constexpr std::size_t stageCapacity = 16;
    void stage(const char* name, std::size_t length, const ZipFileEntry& entry);
    void commit();
    std::size_t stagedCount() const { return staged; }

    // Gives back room that reserve() asked for and nothing used, where it is more than an
    // eighth of its buffer.
    void shrinkToFit();
    void clear();

    // The entry of name after normalisation, or null. Never allocates.
    const ZipFileEntry* find(const std::string& name) const;
    ZipFileEntry* find(const std::string& name);

    std::size_t size() const { return records.size(); }
    bool empty() const { return records.empty(); }
    // The key and entry of the member added as number i (0 <= i < size()), in adding order
    // (a replaced entry keeps the number of the first member with its key).
    std::string_view keyAt(std::size_t i) const;
    const ZipFileEntry& entryAt(std::size_t i) const { return entries[i]; }
    // Member numbers ordered by ascending byte order of their keys.
    std::vector<std::uint32_t> orderedKeys() const;

    // Heap bytes held by the index, and the part of them that is key text.
    std::size_t memoryBytes() const;
    std::size_t keyBytes() const { return arena.size(); }

private:
    struct KeyRecord {
        std::uint32_t offset; // into arena
        std::uint32_t length;
    };
    struct Slot {
        std::uint32_t hash;
        std::uint32_t record; // record number + 1; 0 marks a free slot
    };

    // The slot of the equal key, or else the free slot where the probe from hash ends (the
    // one that takes the key). The table must have a free slot; every lookup and insert
    // probes through here.
    std::size_t probe(const char* key, std::size_t length, std::uint32_t hash) const;
    void rehash(std::size_t slotCount);
    // Makes room for one more member (slots, records, entries), writes its key into the arena
    // at offset (its end) and returns the key's hash. Throws std::bad_alloc like add().
    std::uint32_t appendKey(const char* name, std::size_t length, std::size_t offset);

    // The large buffers take their memory in huge pages where the system has them.
    std::basic_string<char, std::char_traits<char>, ZipIndexAllocator<char>> arena;
    std::vector<KeyRecord, ZipIndexAllocator<KeyRecord>> records;
    std::vector<ZipFileEntry, ZipIndexAllocator<ZipFileEntry>> entries;
    std::vector<Slot, ZipIndexAllocator<Slot>> slots; // a power of two in size, at most half full
    // Staged members are the last `staged` records and entries; their hashes wait here.
    std::uint32_t stagedHashes[stageCapacity] = {};
    std::size_t staged = 0;
};

} // namespace tarnwick::filesystem
