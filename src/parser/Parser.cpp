// Parser and ParserGroup: tree operations, reading and writing (bodies follow).
#include "parser/Parser.h"
#include "parser/ParserGroupData.h"

#include "filesystem/Streams.h"

#include <ostream>

namespace tarnwick::editor {

ParserGroupData::~ParserGroupData() = default;
std::shared_ptr<ParserGroup> ParserGroupData::makeGroup() const { return std::make_shared<ParserGroup>(resource); }

void ParserGroup::DataDeleter::operator()(ParserGroupData* d) const
{
    std::pmr::polymorphic_allocator<ParserGroupData> alloc(d->resource);
    d->~ParserGroupData();
    alloc.deallocate(d, 1);
}

ParserGroup::ParserGroup() : ParserGroup(std::pmr::new_delete_resource()) {}
ParserGroup::ParserGroup(std::pmr::memory_resource* resource)
{
    std::pmr::polymorphic_allocator<ParserGroupData> alloc(resource);
    ParserGroupData* d = alloc.allocate(1);
    alloc.construct(d, resource);
    data.reset(d);
}
ParserGroup::ParserGroup(const ParserGroup& other) : ParserGroup() { copyFrom(other); }
ParserGroup& ParserGroup::operator=(const ParserGroup& other) { copyFrom(other); return *this; }
ParserGroup::~ParserGroup() = default;

const std::string& ParserGroup::getValue(std::string_view, const std::string& defaultValue) const { return defaultValue; }
const std::string& ParserGroup::getValue(std::string_view) const { return data->emptyText; }
void ParserGroup::setValue(std::string_view, std::string_view) {}
const ParserGroup& ParserGroup::getSubGroup(std::string_view) const { return *this; }
ParserGroup& ParserGroup::getSubGroup(std::string_view) { return *this; }
int ParserGroup::getSubGroupCount() const { return 0; }
std::string_view ParserGroup::getSubGroupName(int) const { return {}; }
const ParserGroup& ParserGroup::getSubGroup(int) const { return *this; }
int ParserGroup::getValueCount() const { return 0; }
std::string_view ParserGroup::getValueKey(int) const { return {}; }
int ParserGroup::getLineCount() const { return 0; }
std::string_view ParserGroup::getLine(int) const { return {}; }
void ParserGroup::copyFrom(const ParserGroup&) {}
std::uint32_t ParserGroup::getFlags() const { return data->flags; }
void ParserGroup::setFlags(std::uint32_t flags) { data->flags = flags; }

Parser::Parser(bool checkUnreferenced, bool warnMissingKeys)
    : root(&memory), checkUnreferenced(checkUnreferenced), warnMissingKeys(warnMissingKeys)
{
}
Parser::~Parser() = default;
void Parser::readBuffer(const char*, std::size_t) {}
void Parser::checkUnreferencedKeys() const {}

filesystem::InputStream& operator>>(filesystem::InputStream& in, Parser&) { return in; }
filesystem::InputStream operator>>(filesystem::InputStream&& in, Parser&) { return in; }
std::ostream& operator<<(std::ostream& out, const Parser&) { return out; }
void writeGroup(std::ostream&, const ParserGroup&, int) {}
void parser_unreferenced_check_walk(const ParserGroup&) {}

} // namespace tarnwick::editor
