// ParserGroup: the operations on one group of a tree (lookups with their defaults, setValue,
// sub-groups by name and by index, deep copies); the storage behind them is ParserGroupData.
#include "parser/Parser.h"
#include "parser/ParserGroupData.h"

#include "support/Logger.h"

#include <memory>
#include <string>
#include <utility>

namespace tarnwick::editor {

namespace {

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

} // namespace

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
    // Never destroyed, like the shared empty groups.
    static const std::string* const emptyText = new std::string();
    return getValue(key, *emptyText);
}

void ParserGroup::setValue(std::string_view key, std::string_view text)
{
    ParserGroupData::ValueList& values = data->values;
    auto it = lowerBound(values.begin(), values.end(), key);
    if (it != values.end() && it->key() == key) {
        // An existing entry keeps its other flag bits; the text may be a view of the entry's
        // own text or of the slot's bytes, which assign handles (the bytes stay).
        ValueEntry& entry = data->entryOf(*it);
        entry.text.assign(text.data(), text.size());
        entry.flags |= kReferencedFlag;
        return;
    }
    std::ptrdiff_t at = it - values.begin();
    // The text goes into the entry only: the slot's bytes hold the key.
    ValueSlot slot = data->makeValueSlot(key, std::string_view(), 0);
    try {
        ValueEntry& entry = data->entryOf(slot);
        entry.text.assign(text.data(), text.size());
        entry.flags = kReferencedFlag;
        values.insert(values.begin() + at, slot);
    } catch (...) {
        data->releaseSlot(slot);
        throw;
    }
}

const ParserGroup& ParserGroup::getSubGroup(std::string_view name) const
{
    const ParserGroup* group = data->findGroup(name);
    return group != nullptr ? *group : sharedEmptyGroupForName();
}

ParserGroup& ParserGroup::getSubGroup(std::string_view name)
{
    ParserGroupData::GroupList& groups = data->groups;
    auto it = lowerBound(groups.begin(), groups.end(), name);
    if (it != groups.end() && it->name() == name) {
        return *it->group;
    }
    std::ptrdiff_t at = it - groups.begin();
    ParserGroup* group = data->makeGroup();
    GroupSlot slot{};
    try {
        slot = data->makeGroupSlot(name, group);
    } catch (...) {
        data->destroyGroup(group);
        throw;
    }
    try {
        groups.insert(groups.begin() + at, slot);
    } catch (...) {
        data->releaseSlot(slot);
        throw;
    }
    return *group;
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
    return data->groups[static_cast<std::size_t>(index)].name();
}

const ParserGroup& ParserGroup::getSubGroup(int index) const
{
    if (index < 0 || index >= getSubGroupCount()) {
        return sharedEmptyGroupForIndex();
    }
    return *data->groups[static_cast<std::size_t>(index)].group;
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
    return data->values[static_cast<std::size_t>(index)].key();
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
    data->values.swap(staging.values);
    data->groups.swap(staging.groups);
    data->lines.swap(staging.lines);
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

} // namespace tarnwick::editor
