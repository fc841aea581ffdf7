// The slots of a parser tree: a key with its value or sub-group, and the search over sorted
// slots (layout of the tree: parser/ParserGroupData.h). Private to the parser.
#pragma once

#include "parser/Parser.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tarnwick::editor {

// Texts up to this length live only as bytes until they are asked for; longer ones (more than
// a slot's length field holds) get their string at once.
constexpr std::size_t kMaxSlotTextLength = (std::size_t{1} << 30) - 1;

// A value and its key. The key's bytes, followed by the text as read (or as copied), sit
// tightly in the group's memory; `bytes` points at them. The text becomes a ValueEntry (a
// std::string and the flag word, allocated on its own so that it never moves) only when it
// is asked for or set; from then on the entry holds the text and flags, and the bytes only
// the key. Slots themselves are small plain records that move freely inside their vector.
struct ValueSlot {
    const char* bytes;
    ValueEntry* entry;
    std::uint32_t keyLength;
    std::uint32_t textLength : 30; // of the text behind the key in bytes (no entry yet)
    std::uint32_t flagBits : 2;    // flag word while there is no entry

    std::string_view key() const { return std::string_view(bytes, keyLength); }
    std::string_view text() const
    {
        return entry != nullptr ? std::string_view(entry->text) : std::string_view(bytes + keyLength, textLength);
    }
    std::uint32_t flags() const { return entry != nullptr ? entry->flags : flagBits; }
};

// The flag bits a value can carry without an entry.
constexpr std::uint32_t kSlotFlagMask = kReferencedFlag | kWarnMissingKeyFlag;

// A sub-group and its name (bytes in the group's memory). The group is owned by the slot's
// group data and never moves.
struct GroupSlot {
    const char* nameBytes;
    ParserGroup* group;
    std::uint32_t nameLength;

    std::string_view name() const { return std::string_view(nameBytes, nameLength); }
};

inline std::string_view keyOf(const ValueSlot& slot)
{
    return slot.key();
}

inline std::string_view keyOf(const GroupSlot& slot)
{
    return slot.name();
}

// Byte-wise order of keys and names (bytes as unsigned, a proper prefix first):
// std::string_view compares with char_traits<char>, which orders bytes as unsigned.
template <typename Slot>
bool slotLess(const Slot& a, const Slot& b)
{
    return keyOf(a) < keyOf(b);
}

// Position of key in the sorted slots [begin, end): the first slot whose key is not less.
template <typename Iterator>
Iterator lowerBound(Iterator begin, Iterator end, std::string_view key)
{
    return std::lower_bound(begin, end, key, [](const auto& slot, std::string_view k) { return keyOf(slot) < k; });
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
    } else if (n > 0) {
        std::memcpy(destination, source, n);
    }
}

} // namespace tarnwick::editor
