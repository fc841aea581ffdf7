// The slots of a parser tree: a key with its value or sub-group, the key order they are sorted
// by, and the search over sorted slots (layout of the tree: parser/ParserGroupData.h). Private
// to the parser.
#pragma once

#include "parser/Parser.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <memory_resource>
#include <string_view>
#include <vector>

namespace tarnwick::editor {

// Byte-wise order of keys and names (bytes as unsigned, a proper prefix first). Every key
// carries its head: its first eight bytes (zero-padded) as a number that orders like the
// bytes, so most comparisons are one comparison of numbers. Equal heads fall back to memcmp.
struct KeyOrder {
    static std::uint64_t head(std::string_view key)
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

    // a < b, given their heads.
    static bool less(std::uint64_t headA, std::string_view a, std::uint64_t headB, std::string_view b)
    {
        if (headA != headB) {
            return headA < headB;
        }
        std::size_t common = a.size() < b.size() ? a.size() : b.size();
        int order = common > 0 ? std::memcmp(a.data(), b.data(), common) : 0;
        return order != 0 ? order < 0 : a.size() < b.size();
    }
};

// A value and its key. Allocated from the group's memory resource together with the key's
// bytes, which follow it; it never moves, so references to its text stay valid.
struct ValueSlot {
    std::string_view key;
    std::uint64_t head; // KeyOrder::head(key)
    ValueEntry entry;
};

// A sub-group and its name, allocated like a ValueSlot.
struct GroupSlot {
    std::string_view key;
    std::uint64_t head; // KeyOrder::head(key)
    std::shared_ptr<ParserGroup> group;
};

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
    } else {
        std::memcpy(destination, source, n);
    }
}

} // namespace tarnwick::editor
