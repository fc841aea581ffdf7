// Reading a text configuration file into a Parser's tree: the bytes in 64 KiB blocks, split
// into significant lines (carriage returns dropped, comments cut, whitespace trimmed), and the
// group bodies with their headers, values and free lines, nested on an explicit stack.
//
// Cost: linear in the bytes of the file for the lines, values and groups. A header with a base
// finds the base in time logarithmic in the number of sibling groups (an index of the groups
// read so far, built only for bodies that have a header with a base), whether or not the base
// exists; copying a found base costs the size of its content.
#include "parser/Parser.h"
#include "parser/ParserGroupData.h"
#include "parser/ReaderWork.h"

#include "filesystem/Streams.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarnwick::editor {

ReaderWork& readerWork()
{
    thread_local ReaderWork work;
    return work;
}

namespace {

// Whitespace of the format: space, tab, line feed, carriage return and NUL.
bool isSpace(char c)
{
    constexpr std::uint64_t spaces = (1ull << ' ') | (1ull << '\t') | (1ull << '\n') | (1ull << '\r') | 1ull;
    unsigned char byte = static_cast<unsigned char>(c);
    return byte <= ' ' && ((spaces >> byte) & 1u) != 0;
}

std::string_view trimRight(std::string_view text)
{
    std::size_t end = text.size();
    while (end > 0 && isSpace(text[end - 1])) {
        --end;
    }
    return text.substr(0, end);
}

std::string_view trimLeft(std::string_view text)
{
    std::size_t begin = 0;
    while (begin < text.size() && isSpace(text[begin])) {
        ++begin;
    }
    return text.substr(begin);
}

// Bytes of one file, handed to the line reader block by block.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Fills up to capacity bytes of block; returns how many (0 at the end).
    virtual std::size_t fill(char* block, std::size_t capacity) = 0;
};

class MemorySource : public ByteSource {
public:
    MemorySource(const char* bytes, std::size_t size) : bytes(bytes), remaining(size) {}
    std::size_t fill(char* block, std::size_t capacity) override
    {
        std::size_t count = std::min(capacity, remaining);
        std::memcpy(block, bytes, count);
        bytes += count;
        remaining -= count;
        return count;
    }

private:
    const char* bytes;
    std::size_t remaining;
};

// Reads exactly the size that the stream reported, in blocks.
class StreamSource : public ByteSource {
public:
    StreamSource(filesystem::InputStream& in, std::size_t size) : in(in), remaining(size) {}
    std::size_t fill(char* block, std::size_t capacity) override
    {
        std::size_t count = std::min(capacity, remaining);
        // Zeroed first: a stream that delivers fewer bytes than it announced leaves whitespace.
        std::memset(block, 0, count);
        in.read(reinterpret_cast<unsigned char*>(block), static_cast<int>(count));
        remaining -= count;
        return count;
    }

private:
    filesystem::InputStream& in;
    std::size_t remaining;
};

// Splits the bytes of a source into significant lines: carriage returns removed, comments
// cut, whitespace trimmed. A returned view stays valid until the next call, except that the
// line passed to hold() is kept (and may move: read it back with held()).
class LineReader {
public:
    explicit LineReader(ByteSource& source) : source(source), block(kBlockSize) {}

    std::optional<std::string_view> readLine()
    {
        for (;;) {
            std::size_t lineEnd = end;
            if (const void* lineFeed = std::memchr(block.data() + position, '\n', end - position)) {
                lineEnd = static_cast<std::size_t>(static_cast<const char*>(lineFeed) - block.data());
            } else if (!exhausted) {
                refill();
                continue;
            } else if (position == end) {
                return std::nullopt;
            }
            std::size_t lineBegin = position;
            position = lineEnd < end ? lineEnd + 1 : end;
            if (std::optional<std::string_view> line = significant(lineBegin, lineEnd)) {
                return line;
            }
        }
    }

    void hold(std::string_view line)
    {
        heldOffset = static_cast<std::size_t>(line.data() - block.data());
        heldLength = line.size();
    }
    void holdNothing() { heldLength = 0; }
    std::string_view held() const { return std::string_view(block.data() + heldOffset, heldLength); }

    // The offset in the whole input of a line just returned (before the next readLine).
    std::size_t offsetOf(std::string_view line) const
    {
        return blockStart + static_cast<std::size_t>(line.data() - block.data());
    }
    std::size_t endOffset() const { return blockStart + end; }

private:
    static constexpr std::size_t kBlockSize = 64 * 1024;

    // Keeps the held line and then the unfinished line at the front of the block and appends
    // the next bytes; a line longer than the block doubles it. The byte-order mark is
    // skipped at the very start.
    void refill()
    {
        // Blanks at the start of the unfinished line can never be part of a significant line,
        // and what lies between the held line and the unfinished one is read: dropping both
        // keeps long runs of NUL bytes or spaces from growing the block.
        while (position < end && isSpace(block[position])) {
            ++position;
        }
        if (heldLength > 0 && heldOffset > 0) {
            std::memmove(block.data(), block.data() + heldOffset, heldLength);
        }
        std::size_t front = heldLength;
        if (position > front) {
            std::memmove(block.data() + front, block.data() + position, end - position);
        }
        // block[position] moves to block[front]; the held line before it is never asked about.
        blockStart += position - front;
        end = front + (end - position);
        position = front;
        heldOffset = 0;
        nextCarriageReturn = nextSlash = 0;
        if (end == block.size()) {
            block.resize(block.size() * 2);
        }
        std::size_t count = source.fill(block.data() + end, block.size() - end);
        if (count == 0) {
            exhausted = true;
        }
        end += count;
        if (atStart) {
            atStart = false;
            if (end >= 3 && static_cast<unsigned char>(block[0]) == 0xEF &&
                static_cast<unsigned char>(block[1]) == 0xBB && static_cast<unsigned char>(block[2]) == 0xBF) {
                position = 3;
            }
        }
    }

    // Offset of the first c at or after from in the block (end when there is none), kept
    // in cache so that a block without c is scanned once, not once per line.
    std::size_t findFrom(std::size_t from, char c, std::size_t& cache)
    {
        if (cache < from || cache == 0) {
            const void* found = std::memchr(block.data() + from, c, end - from);
            cache = found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - block.data()) : end;
        }
        return cache;
    }

    // The significant part of the physical line [lineBegin, lineEnd) of the block, or nothing.
    std::optional<std::string_view> significant(std::size_t lineBegin, std::size_t lineEnd)
    {
        char* begin = block.data() + lineBegin;
        char* stop = block.data() + lineEnd;
        char* slash = nullptr;
        if (findFrom(lineBegin, '\r', nextCarriageReturn) < lineEnd) {
            // Rare: drop the carriage returns in place, then look for "//" in what is left.
            char* out = block.data() + nextCarriageReturn;
            for (char* in = out + 1; in < stop; ++in) {
                if (*in != '\r') {
                    *out++ = *in;
                }
            }
            stop = out;
            slash = static_cast<char*>(std::memchr(begin, '/', static_cast<std::size_t>(stop - begin)));
        } else if (findFrom(lineBegin, '/', nextSlash) < lineEnd) {
            slash = block.data() + nextSlash;
        }
        while (slash != nullptr) {
            if (slash + 1 < stop && slash[1] == '/') {
                stop = slash;
                break;
            }
            slash = static_cast<char*>(std::memchr(slash + 1, '/', static_cast<std::size_t>(stop - slash - 1)));
        }
        while (begin < stop && *begin == ' ') { // indentation, the common case
            ++begin;
        }
        while (begin < stop && isSpace(*begin)) {
            ++begin;
        }
        while (stop > begin && isSpace(stop[-1])) {
            --stop;
        }
        if (begin == stop) {
            return std::nullopt;
        }
        return std::string_view(begin, static_cast<std::size_t>(stop - begin));
    }

    ByteSource& source;
    std::vector<char> block;
    std::size_t position = 0;
    std::size_t end = 0;
    std::size_t heldOffset = 0;
    std::size_t heldLength = 0;
    std::size_t blockStart = 0; // offset in the input of block[0], for the observer
    std::size_t nextCarriageReturn = 0;
    std::size_t nextSlash = 0;
    bool exhausted = false;
    bool atStart = true;
};

// The values and sub-groups of the open bodies, collected in file order until their body
// closes and sorts them in. A body's slots lie above its parent's: a child body closes before
// its parent goes on, so each open body owns the top of both stacks from its start on.
struct Collected {
    std::vector<ValueSlot> values;
    std::vector<GroupSlot> groups;
};

// What storeLine made of a line: nothing, a value (with its key) or a free line.
struct StoredLine {
    enum Kind { nothing, value, freeLine } kind;
    std::string_view key;
};

// One significant line of a group body that is not a header: a value or a free line.
StoredLine storeLine(ParserGroupData& group, Collected& collected, std::string_view line, std::uint32_t flags)
{
    if (line.empty() || line == "{" || line == "}") {
        return StoredLine{StoredLine::nothing, {}};
    }
    const char* equals = static_cast<const char*>(std::memchr(line.data(), '=', line.size()));
    std::string_view key;
    std::string_view text;
    if (equals != nullptr) {
        // The line is trimmed, so its first byte is no whitespace: the key ends after it.
        const char* keyEnd = equals;
        while (keyEnd > line.data() && isSpace(keyEnd[-1])) {
            --keyEnd;
        }
        const char* textBegin = equals + 1;
        const char* lineEnd = line.data() + line.size();
        while (textBegin < lineEnd && isSpace(*textBegin)) {
            ++textBegin;
        }
        key = std::string_view(line.data(), static_cast<std::size_t>(keyEnd - line.data()));
        text = std::string_view(textBegin, static_cast<std::size_t>(lineEnd - textBegin));
    }
    if (!key.empty() && line[0] != '<') {
        // Sorted in when the body closes, replacing an earlier entry of the key.
        if (collected.values.size() == collected.values.capacity()) {
            collected.values.reserve(std::max<std::size_t>(256, collected.values.size() * 2));
        }
        collected.values.push_back(group.makeValueSlot(key, text, flags));
        return StoredLine{StoredLine::value, key};
    }
    group.lines.emplace_back(line);
    return StoredLine{StoredLine::freeLine, {}};
}

// Tells the observer what storeLine made of line.
void reportStored(ParserReadObserver& observer, StoredLine stored, std::string_view line, std::size_t offset)
{
    switch (stored.kind) {
    case StoredLine::value: observer.valueRead(stored.key, offset); break;
    case StoredLine::freeLine: observer.lineRead(line, offset); break;
    case StoredLine::nothing:
        if (line == "{")
            observer.dropped(ParserReadObserver::Dropped::strayOpenBrace, line, offset);
        break;
    }
}

// Orders names byte-wise and counts each comparison as reader work.
struct CountingNameOrder {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const
    {
        ++readerWork().baseLookupSteps;
        return a < b; // char_traits<char> compares bytes as unsigned, as the format orders them
    }
};

// The sub-groups of one body that a header's base can name: the latest of each name collected
// during this read, and the sorted ones the group held before (from an earlier read into the
// same tree, or copied from its own base). The collected ones are indexed lazily, at the first
// lookup and then only the ones collected since, so a body whose headers name no base pays
// nothing, and a lookup costs the same whether or not the base exists.
class BaseIndex {
public:
    // The group that the base name stands for among group's sub-groups now, or null;
    // collected[from, end) are the sub-groups collected for the body so far.
    ParserGroup* find(const ParserGroupData& group, const std::vector<GroupSlot>& collected, std::size_t from,
                      std::string_view base)
    {
        // The collected groups and their names never move or go before the body closes.
        indexed = std::max(indexed, from);
        for (; indexed < collected.size(); ++indexed) {
            const GroupSlot& slot = collected[indexed];
            latest.insert_or_assign(slot.name(), slot.group);
        }
        const auto appended = latest.find(base);
        if (appended != latest.end())
            return appended->second;
        const auto sorted = std::lower_bound(group.groups.begin(), group.groups.end(), base,
                                             [](const GroupSlot& slot, std::string_view name) {
                                                 return CountingNameOrder()(slot.name(), name);
                                             });
        return sorted != group.groups.end() && sorted->name() == base ? sorted->group : nullptr;
    }

private:
    std::map<std::string_view, ParserGroup*, CountingNameOrder> latest;
    std::size_t indexed = 0;
};

// An open body: the slot its parent will receive (name and group; no group for the root,
// which the Parser owns), the group's content, where its collected slots start, and the
// index of its sub-groups for headers with a base.
struct OpenBody {
    GroupSlot slot;
    ParserGroupData* data;
    std::size_t valuesFrom;
    std::size_t groupsFrom;
    BaseIndex bases;
};

// The open bodies of a read, the root's at the bottom. Closing a body sorts its collected
// slots into its group and hands the group to the parent body. When the read ends by an
// exception, the open groups are released and the root keeps what it received so far.
class BodyStack {
public:
    BodyStack(ParserGroupData& root, Collected& collected) : collected(collected)
    {
        bodies.push_back(OpenBody{GroupSlot{nullptr, nullptr, 0}, &root, 0, 0, BaseIndex()});
    }
    BodyStack(const BodyStack&) = delete;
    BodyStack& operator=(const BodyStack&) = delete;

    ~BodyStack()
    {
        while (bodies.size() > 1) {
            OpenBody& body = bodies.back();
            releaseCollected(*body.data, body.valuesFrom, body.groupsFrom);
            // Released through the parent: the group's own content goes with it.
            bodies[bodies.size() - 2].data->releaseSlot(body.slot);
            bodies.pop_back();
        }
        try {
            sortIn(bodies.back());
        } catch (...) {
            // Out of memory: what the root collected is released.
        }
    }

    bool atRoot() const { return bodies.size() == 1; }
    ParserGroupData& current() { return *bodies.back().data; }
    BaseIndex& currentBases() { return bodies.back().bases; }
    std::size_t currentGroupsFrom() const { return bodies.back().groupsFrom; }

    // Opens the body of group, named name; the group is released when this throws.
    void open(ParserGroup* group, std::string_view name)
    {
        ParserGroupData& parent = *bodies.back().data;
        GroupSlot slot{nullptr, group, 0};
        try {
            slot = parent.makeGroupSlot(name, group);
            bodies.push_back(OpenBody{slot, &group->getData(), collected.values.size(), collected.groups.size(),
                                      BaseIndex()});
        } catch (...) {
            if (slot.nameBytes != nullptr)
                parent.releaseSlot(slot);
            else
                parent.destroyGroup(group);
            throw;
        }
    }

    // Ends the innermost open body (never the root's).
    void close()
    {
        // On failure the group stays open and goes with the others in the destructor.
        sortIn(bodies.back());
        const GroupSlot slot = bodies.back().slot;
        bodies.pop_back();
        ParserGroupData& parent = *bodies.back().data;
        try {
            collected.groups.push_back(slot);
        } catch (...) {
            GroupSlot lost = slot;
            parent.releaseSlot(lost);
            throw;
        }
    }

private:
    // Sorts the body's collected slots into its group and drops them from the stacks. On
    // failure the slots are released and dropped all the same.
    void sortIn(OpenBody& body)
    {
        struct Drop {
            Collected& collected;
            std::size_t values;
            std::size_t groups;
            ~Drop()
            {
                collected.values.resize(values);
                collected.groups.resize(groups);
            }
        } drop{collected, body.valuesFrom, body.groupsFrom};
        ValueSlot* values = collected.values.data();
        GroupSlot* groups = collected.groups.data();
        try {
            body.data->mergeValues(values + drop.values, values + collected.values.size());
        } catch (...) {
            for (std::size_t i = drop.groups; i < collected.groups.size(); ++i)
                body.data->releaseSlot(groups[i]);
            throw;
        }
        body.data->mergeGroups(groups + drop.groups, groups + collected.groups.size());
    }

    void releaseCollected(const ParserGroupData& data, std::size_t values, std::size_t groups)
    {
        for (std::size_t i = values; i < collected.values.size(); ++i)
            data.releaseSlot(collected.values[i]);
        for (std::size_t i = groups; i < collected.groups.size(); ++i)
            data.releaseSlot(collected.groups[i]);
        collected.values.resize(values);
        collected.groups.resize(groups);
    }

    Collected& collected;
    std::vector<OpenBody> bodies;
};

// Reads all significant lines of the source into root. The body of every group follows the
// same steps; nesting is kept on an explicit stack of open bodies.
void parseInto(ParserGroupData& root, ByteSource& source, std::uint32_t flags, ParserReadObserver* observer)
{
    Collected collected;
    BodyStack open(root, collected);
    LineReader reader(source);

    // The line before the current one, kept alive in the reader's buffer; the offsets only
    // while an observer is set.
    std::string_view pending;
    std::size_t pendingOffset = 0;
    std::size_t lineOffset = 0;
    auto setPending = [&](std::optional<std::string_view> line) {
        if (line) {
            reader.hold(*line);
            pending = *line;
            pendingOffset = lineOffset;
        } else {
            reader.holdNothing();
            pending = std::string_view();
        }
    };
    // Stores the pending line into the current group.
    auto storePending = [&]() {
        const StoredLine stored = storeLine(open.current(), collected, pending, flags);
        if (observer != nullptr)
            reportStored(*observer, stored, pending, pendingOffset);
    };
    // A "{" or "}" line with text behind the brace: the text is dropped.
    auto checkBraceLine = [&](std::string_view line, std::size_t offset) {
        if (observer != nullptr && line.size() > 1)
            observer->dropped(ParserReadObserver::Dropped::textAfterBrace, line, offset);
    };
    // The first line of a body; a body that starts with "}" is empty.
    auto beginBody = [&]() -> bool {
        std::optional<std::string_view> first = reader.readLine();
        if (observer != nullptr && first)
            lineOffset = reader.offsetOf(*first);
        setPending(first);
        return pending.empty() || pending[0] != '}';
    };

    if (!beginBody()) {
        if (observer != nullptr)
            observer->dropped(ParserReadObserver::Dropped::strayCloseBrace, pending, pendingOffset);
        return;
    }
    for (;;) {
        std::optional<std::string_view> line = reader.readLine();
        pending = reader.held(); // the buffer may have moved
        if (!line) {
            // End of input closes every open group; their bodies hold nothing pending.
            storePending();
            while (!open.atRoot()) {
                if (observer != nullptr)
                    observer->groupClosed(reader.endOffset(), true);
                open.close();
            }
            return;
        }
        if (observer != nullptr)
            lineOffset = reader.offsetOf(*line);
        if ((*line)[0] == '{') {
            // The pending line is the header "name" or "name : base".
            std::string_view name = pending;
            std::string_view base;
            std::size_t colon = pending.find(':');
            if (colon != std::string_view::npos) {
                base = trimLeft(pending.substr(colon + 1));
                if (colon > 0) {
                    name = trimRight(pending.substr(0, colon));
                }
            }
            if (observer != nullptr) {
                observer->groupOpened(name, pending.empty() ? lineOffset : pendingOffset);
                checkBraceLine(*line, lineOffset);
            }
            ParserGroupData& parent = open.current();
            ParserGroup* group = parent.makeGroup();
            ParserGroupData& data = group->getData();
            data.flags = flags;
            if (!base.empty()) {
                try {
                    if (const ParserGroup* baseGroup =
                            open.currentBases().find(parent, collected.groups, open.currentGroupsFrom(), base)) {
                        copyContent(baseGroup->getData(), data);
                    }
                } catch (...) {
                    parent.destroyGroup(group);
                    throw;
                }
            }
            open.open(group, name);
            if (!beginBody()) {
                if (observer != nullptr) {
                    observer->groupClosed(pendingOffset, false);
                    checkBraceLine(pending, pendingOffset);
                }
                open.close();
                setPending(std::nullopt);
            }
            continue;
        }
        storePending();
        if ((*line)[0] == '}') {
            if (open.atRoot()) {
                // A "}" at the top level ends reading.
                if (observer != nullptr)
                    observer->dropped(ParserReadObserver::Dropped::strayCloseBrace, *line, lineOffset);
                return;
            }
            if (observer != nullptr) {
                observer->groupClosed(lineOffset, false);
                checkBraceLine(*line, lineOffset);
            }
            open.close();
            setPending(std::nullopt);
            continue;
        }
        setPending(line);
    }
}

} // namespace

void Parser::readBuffer(const char* bytes, std::size_t size)
{
    root.setFlags(warnMissingKeys ? kWarnMissingKeyFlag : 0);
    if (bytes == nullptr || size == 0) {
        return;
    }
    try {
        MemorySource source(bytes, size);
        parseInto(root.getData(), source, root.getFlags(), readObserver);
    } catch (...) {
        // Out of memory: the tree keeps what was read so far.
    }
}

filesystem::InputStream& operator>>(filesystem::InputStream& in, Parser& parser)
{
    ParserGroup& root = parser.getRootGroup();
    root.setFlags(parser.warnMissingKeys ? kWarnMissingKeyFlag : 0);
    if (!in.getBuffer() || in.isEof()) {
        return in;
    }
    int size = in.getSize();
    if (size <= 0) {
        return in;
    }
    try {
        StreamSource source(in, static_cast<std::size_t>(size));
        parseInto(root.getData(), source, root.getFlags(), parser.readObserver);
    } catch (...) {
        // Out of memory: the tree keeps what was read so far.
    }
    return in;
}

filesystem::InputStream operator>>(filesystem::InputStream&& in, Parser& parser)
{
    filesystem::InputStream stream = std::move(in);
    stream >> parser;
    return stream;
}

} // namespace tarnwick::editor
