// The content of one parser group (values, sub-groups, free lines, flag word); private to the
// parser's sources and tests.
#pragma once

#include "parser/Parser.h"

#include <map>
#include <memory>
#include <memory_resource>
#include <string>
#include <vector>

namespace tarnwick::editor {

class ParserGroupData {
public:
    using Key = std::pmr::string;
    // Byte-wise order (std::string compares as unsigned char); transparent for string_view lookups.
    using ValueMap = std::pmr::map<Key, ValueEntry, std::less<>>;
    using GroupMap = std::pmr::map<Key, std::shared_ptr<ParserGroup>, std::less<>>;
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
