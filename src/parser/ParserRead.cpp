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
    std::size_t nextCarriageReturn = 0;
    std::size_t nextSlash = 0;
    bool exhausted = false;
    bool atStart = true;
};

// One significant line of a group body that is not a header: a value or a free line.
void storeLine(ParserGroupData& group, std::string_view line, std::uint32_t flags)
{
    if (line.empty() || line == "{" || line == "}") {
        return;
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
        // The group's finishRead sorts it in and lets it replace an earlier entry.
        group.appendValue(key, text, flags);
    } else {
        group.lines.emplace_back(line);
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

// The sub-groups of one body that a header's base can name: the latest of each name appended
// during this read, and the sorted ones the group held before (from an earlier read into the
// same tree, or copied from its own base). The appended ones are indexed lazily, at the first
// lookup and then only the ones appended since, so a body whose headers name no base pays
// nothing, and a lookup costs the same whether or not the base exists.
class BaseIndex {
public:
    // The group that the base name stands for among group's sub-groups now, or null.
    ParserGroup* find(const ParserGroupData& group, std::string_view base)
    {
        // The appended slots never move or go before the body closes: their keys can be held.
        indexed = std::max(indexed, group.sortedGroups);
        for (; indexed < group.groups.size(); ++indexed) {
            const GroupSlot* slot = group.groups[indexed];
            latest.insert_or_assign(slot->key, slot->group.get());
        }
        const auto appended = latest.find(base);
        if (appended != latest.end())
            return appended->second;
        const auto begin = group.groups.begin();
        const auto end = begin + static_cast<std::ptrdiff_t>(group.sortedGroups);
        const auto sorted = std::lower_bound(begin, end, base, [](const GroupSlot* slot, std::string_view name) {
            return CountingNameOrder()(slot->key, name);
        });
        return sorted != end && (*sorted)->key == base ? (*sorted)->group.get() : nullptr;
    }

private:
    std::map<std::string_view, ParserGroup*, CountingNameOrder> latest;
    std::size_t indexed = 0;
};

// A group being read: the owning pointer that its parent will receive, its name, and the index
// of its sub-groups for headers with a base.
struct OpenGroup {
    std::shared_ptr<ParserGroup> group;
    std::string name;
    BaseIndex bases;
};

// Sorts in what a read appended to the root, also when the read ends by an exception.
struct FinishRootRead {
    ParserGroupData& root;
    ~FinishRootRead() { root.finishRead(); }
};

// Reads all significant lines of the source into root. The body of every group follows the
// same steps; nesting is kept on an explicit stack of open groups.
void parseInto(ParserGroupData& root, ByteSource& source, std::uint32_t flags)
{
    FinishRootRead finishRoot{root};
    LineReader reader(source);
    std::vector<OpenGroup> open;
    ParserGroupData* current = &root;
    BaseIndex rootBases;

    // The line before the current one, kept alive in the reader's buffer.
    std::string_view pending;
    auto setPending = [&](std::optional<std::string_view> line) {
        if (line) {
            reader.hold(*line);
            pending = *line;
        } else {
            reader.holdNothing();
            pending = std::string_view();
        }
    };
    // Ends the innermost open group: its parent receives it under its name. The parent's
    // finishRead, when the parent's body closes, sorts it in and lets it replace an earlier
    // sub-group of that name.
    auto closeGroup = [&]() {
        OpenGroup done = std::move(open.back());
        open.pop_back();
        done.group->getData().finishRead();
        current = open.empty() ? &root : &open.back().group->getData();
        current->appendGroup(done.name, std::move(done.group));
    };
    // The first line of a body; a body that starts with "}" is empty.
    auto beginBody = [&]() -> bool {
        setPending(reader.readLine());
        return pending.empty() || pending[0] != '}';
    };

    if (!beginBody()) {
        return;
    }
    for (;;) {
        std::optional<std::string_view> line = reader.readLine();
        pending = reader.held(); // the buffer may have moved
        if (!line) {
            // End of input closes every open group; their bodies hold nothing pending.
            storeLine(*current, pending, flags);
            while (!open.empty()) {
                closeGroup();
            }
            return;
        }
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
            std::shared_ptr<ParserGroup> group = current->makeGroup();
            ParserGroupData& data = group->getData();
            data.flags = flags;
            if (!base.empty()) {
                BaseIndex& bases = open.empty() ? rootBases : open.back().bases;
                if (const ParserGroup* baseGroup = bases.find(*current, base)) {
                    copyContent(baseGroup->getData(), data);
                }
            }
            open.push_back(OpenGroup{std::move(group), std::string(name), BaseIndex()});
            current = &data;
            if (!beginBody()) {
                closeGroup();
                setPending(std::nullopt);
            }
            continue;
        }
        storeLine(*current, pending, flags);
        if ((*line)[0] == '}') {
            if (open.empty()) {
                return; // a "}" at the top level ends reading
            }
            closeGroup();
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
        parseInto(root.getData(), source, root.getFlags());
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
        parseInto(root.getData(), source, root.getFlags());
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
