// The member index of a zip package: lower-cased member names in one arena, looked up through
// an open-addressing hash table sized from the member count, with no allocation per member.
#pragma once

#include "filesystem/zip/ZipIndexMemory.h"

#include <minizip/unzip.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::filesystem {

// One indexed member: its uncompressed size (never 0, always below 2 GiB) and where the
// archive reader finds it again (the offset of its directory record and its number in the
// directory; an archive small enough to be read has fewer than 2^32 records). 16 bytes, as
// one is held per member.
struct ZipFileEntry {
    std::uint32_t size = 0;
    std::uint32_t number = 0;
    std::uint64_t directoryOffset = 0;

    unz64_file_pos filePosition() const
    {
        unz64_file_pos position;
        position.pos_in_zip_directory = directoryOffset;
        position.num_of_file = number;
        return position;
    }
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
    // eighth of its buffer; the contents are not moved.
    void shrinkToFit();
    void clear();

    // The entry of name after normalisation, or null. Never allocates.
    const ZipFileEntry* find(const std::string& name) const;
    ZipFileEntry* find(const std::string& name);

    std::size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }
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
    // Start of the key of member i in the arena; keys lie in the arena one after another in
    // member order, so member i's key ends where member i + 1's begins.
    std::size_t keyStart(std::size_t i) const { return i == 0 ? 0 : keyEnds[i - 1]; }
    // The slot of the equal key, or else the free slot where the probe from hash ends (the
    // one that takes the key). The table must have a free slot; every lookup and insert
    // probes through here.
    std::size_t probe(const char* key, std::size_t length, std::uint32_t hash) const;
    void rehash(std::size_t slotCount);
    // Makes room for one more member (slots, key ends, entries), writes its key into the
    // arena at its end and returns the key's hash. Throws std::bad_alloc like add().
    std::uint32_t appendKey(const char* name, std::size_t length);

    // The large buffers take their memory in huge pages where the system has them, and only
    // the pages written are ever touched.
    ZipIndexBuffer<char> arena;
    ZipIndexBuffer<std::uint32_t> keyEnds; // per member: offset in the arena after its key
    ZipIndexBuffer<ZipFileEntry> entries;
    // The hash table: a power of two in slots, at most seven eighths full. A slot holds the
    // member number + 1 in its low bits (below the table size; 0 marks a free slot) and the
    // same high bits as the hash of the member's key (those the slot's position does not give),
    // so that most probes past other keys compare no key text.
    ZipIndexBuffer<std::uint32_t> slots;
    std::uint32_t tagMask = 0; // the high bits of a slot: ~(slot count - 1)
    // Staged members are the last `staged` key ends and entries; their hashes wait here.
    std::uint32_t stagedHashes[stageCapacity] = {};
    std::size_t staged = 0;
};

} // namespace tarnwick::filesystem
