// An ordered list of (option name, value text) pairs that presets apply to the game options
// and compare with them. Insertion order is kept; a name may occur more than once.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace game {

class OptionValueList {
public:
    using Entry = std::pair<std::string, std::string>; // (option name, value text)
    using const_iterator = std::vector<Entry>::const_iterator;

    OptionValueList() = default;
    OptionValueList(std::initializer_list<Entry> entries) : entries(entries) {}

    void add(const std::string& name, const std::string& value) { entries.emplace_back(name, value); }
    void clear() { entries.clear(); }

    std::size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }
    // index must be below size().
    const std::string& getName(std::size_t index) const { return entries[index].first; }
    const std::string& getValue(std::size_t index) const { return entries[index].second; }

    const_iterator begin() const { return entries.begin(); }
    const_iterator end() const { return entries.end(); }

    bool operator==(const OptionValueList& other) const { return entries == other.entries; }
    bool operator!=(const OptionValueList& other) const { return entries != other.entries; }

private:
    std::vector<Entry> entries;
};

} // namespace game
