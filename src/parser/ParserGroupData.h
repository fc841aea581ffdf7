// The content of one parser group (values, sub-groups, free lines, flag word); private to the
// parser's sources and tests.
#pragma once

#include "parser/Parser.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <memory_resource>
#include <string>
#include <vector>

namespace tarnwick::editor {

// Byte-wise order of keys and names (bytes as unsigned, a proper prefix first); transparent,
// so that lookups take string views. The first eight bytes are compared as one number,
// which settles most comparisons without a call to memcmp.
struct KeyLess {
    using is_transparent = void;

    // The first eight bytes as a number that orders like the bytes (most significant first).
    static std::uint64_t head(std::string_view text)
    {
        std::uint64_t value;
        std::memcpy(&value, text.data(), sizeof(value));
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        value = __builtin_bswap64(value);
#elif !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_BIG_ENDIAN__
#error "byte order unknown"
#endif
        return value;
    }

    bool operator()(std::string_view a, std::string_view b) const
    {
        std::size_t common = a.size() < b.size() ? a.size() : b.size();
        if (common >= 8) {
            std::uint64_t x = head(a);
            std::uint64_t y = head(b);
            if (x != y) {
                return x < y;
            }
        }
        int order = common > 0 ? std::memcmp(a.data(), b.data(), common) : 0;
        return order != 0 ? order < 0 : a.size() < b.size();
    }
};

class ParserGroupData {
public:
    using Key = std::pmr::string;
    using ValueMap = std::pmr::map<Key, ValueEntry, KeyLess>;
    using GroupMap = std::pmr::map<Key, std::shared_ptr<ParserGroup>, KeyLess>;
    using LineList = std::pmr::vector<std::pmr::string>;

    explicit ParserGroupData(std::pmr::memory_resource* resource)
        : resource(resource), values(resource), groups(resource), lines(resource)
    {
    }
    // Releases the subtree iteratively (see the source).
    ~ParserGroupData();
    ParserGroupData(const ParserGroupData&) = delete;
    ParserGroupData& operator=(const ParserGroupData&) = delete;

    // A new empty group allocated from this group's resource.
    std::shared_ptr<ParserGroup> makeGroup() const;

    std::pmr::memory_resource* resource;
    ValueMap values;
    GroupMap groups;
    LineList lines;
    std::string emptyText;
    std::uint32_t flags = 0;

    // Position cache for index access in key / name order, so that walking 0..count-1 is
    // linear; reset whenever the map changes.
    mutable int valueCursorIndex = -1;
    mutable ValueMap::const_iterator valueCursor;
    mutable int groupCursorIndex = -1;
    mutable GroupMap::const_iterator groupCursor;
};

} // namespace tarnwick::editor
