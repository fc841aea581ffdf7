// The tree of one text configuration file (groups of key/value pairs, named sub-groups and
// free lines), its reader, its canonical writer and the check for keys that were never read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::filesystem {
class InputStream;
}

namespace tarnwick::editor {

// Bits of the flag words of groups and values.
constexpr std::uint32_t kReferencedFlag = 1;      // value: read with getValue or written with setValue
constexpr std::uint32_t kWarnMissingKeyFlag = 2;  // group: a missing key is reported by getValue

// One value: the text exactly as read (no unquoting, no escapes) and its flag word.
struct ValueEntry {
    ValueEntry() = default;
    ValueEntry(std::string_view text, std::uint32_t flags) : text(text), flags(flags) {}

    std::string text;
    std::uint32_t flags = 0;
};

// The content of one group and the memory its parts come from; defined in
// parser/ParserGroupData.h, which only the parser's own sources (and its tests) include.
class ParserGroupData;
class ParserArena;

// A group of the tree. It owns exactly one ParserGroupData; copying a group copies the whole
// subtree, two groups never share data. Keys and names are compared byte for byte.
// No operation fails: missing keys and names give defaults and shared empty results, and
// indexes out of range give the shared empty results too. Only running out of memory while
// adding to a tree or making a value's text on its first lookup (std::bad_alloc) can throw;
// reading and writing catch even that.
// Every walk over a subtree (copy, destruction, writing, the unreferenced check) is iterative,
// so arbitrarily deep trees are handled without deep recursion.
class ParserGroup {
public:
    // A new empty group (flag word 0).
    ParserGroup();
    // A new empty group followed by copyFrom(other).
    ParserGroup(const ParserGroup& other);
    // copyFrom(other); the group's own flag word does not change.
    ParserGroup& operator=(const ParserGroup& other);
    ~ParserGroup();

    // The text of key and marks the entry as referenced; defaultValue when the key is absent.
    // The reference points at the stored text (valid while the entry exists and is not
    // replaced) or at defaultValue itself, so do not keep it past a temporary default.
    // The stored text is made a string the first time its key is asked for, which needs
    // memory: that first call can throw std::bad_alloc.
    const std::string& getValue(std::string_view key, const std::string& defaultValue) const;
    // Same, with a shared empty text (valid for the whole run) as the default.
    const std::string& getValue(std::string_view key) const;
    // Creates the entry if absent, replaces its text and marks it as referenced.
    void setValue(std::string_view key, std::string_view text);

    // The sub-group of that name, or the shared, immutable empty group.
    const ParserGroup& getSubGroup(std::string_view name) const;
    // The sub-group of that name; an absent one is created empty (flag word 0) first.
    ParserGroup& getSubGroup(std::string_view name);

    int getSubGroupCount() const;
    // Name of the index-th sub-group in name order; the shared empty text when index is out of range.
    std::string_view getSubGroupName(int index) const;
    // The index-th sub-group in name order; the shared empty group when index is out of range.
    const ParserGroup& getSubGroup(int index) const;

    int getValueCount() const;
    // Key of the index-th value in key order; an empty text when index is out of range.
    std::string_view getValueKey(int index) const;

    int getLineCount() const;
    // The index-th free line in file order; an empty text when index is out of range.
    std::string_view getLine(int index) const;

    // Replaces values (text and flag word of each), lines and sub-groups by deep copies of
    // other's. Safe when other is this group, an ancestor or a descendant of it.
    void copyFrom(const ParserGroup& other);

    // The group's flag word (kWarnMissingKeyFlag or 0).
    std::uint32_t getFlags() const;
    void setFlags(std::uint32_t flags);

    // Internal: the group's content, for the parser's own sources.
    ParserGroupData& getData() { return *data; }
    const ParserGroupData& getData() const { return *data; }

    // Internal: a new empty group whose parts come from arena, which must outlive the group.
    // Used for the groups of a Parser's tree.
    explicit ParserGroup(ParserArena* arena);

private:
    struct DataDeleter {
        void operator()(ParserGroupData* data) const;
    };
    std::unique_ptr<ParserGroupData, DataDeleter> data;
};

// What the reader makes of its input, told as it reads, for tools that point at lines. Every
// offset is the byte offset, in the bytes read, of the significant line concerned (its first
// byte after indentation). The reader calls an observer only when one is set.
class ParserReadObserver {
public:
    // Input that the reader drops without a trace in the tree.
    enum class Dropped {
        textAfterBrace, // text behind a "{" or "}" on its line
        strayOpenBrace, // a "{" on a line of its own that follows another "{" and opens nothing
        strayCloseBrace, // a "}" outside every group: reading stops there, the rest is not read
    };

    virtual ~ParserReadObserver() = default;
    // A group starts: its header line ("name" or "name : base"; an empty name when no line
    // stands before the "{", then offset is the brace's).
    virtual void groupOpened(std::string_view name, std::size_t offset) = 0;
    // The innermost open group ends: at its "}" line, or (atEnd) because the input ended
    // with it still open; offset is then the end of the input.
    virtual void groupClosed(std::size_t offset, bool atEnd) = 0;
    // A value or a free line goes into the innermost open group (the root outside groups).
    virtual void valueRead(std::string_view key, std::size_t offset) = 0;
    virtual void lineRead(std::string_view line, std::size_t offset) = 0;
    virtual void dropped(Dropped what, std::string_view line, std::size_t offset) = 0;
};

// One configuration file in memory. Create it on the stack, fill it by reading one or more
// files (later files merge into the tree: values replaced per key, sub-groups per name,
// lines appended), query or write it, destroy it.
// Reading never fails and reports nothing: every byte sequence gives some tree.
// A tree is for one thread at a time, lookups included: a lookup marks the value as read and
// makes its string the first time.
class Parser {
public:
    // checkUnreferenced: destruction logs a warning per value never read nor written.
    // warnMissingKeys: reading gives the root and every group read the flag kWarnMissingKeyFlag.
    Parser(bool checkUnreferenced, bool warnMissingKeys);
    ~Parser();
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    ParserGroup& getRootGroup() { return root; }
    const ParserGroup& getRootGroup() const { return root; }

    // Parses size bytes as one file into the tree (what stream extraction does with the
    // stream's content). A UTF-8 byte-order mark at the start is skipped.
    void readBuffer(const char* bytes, std::size_t size);

    // Reads from now on tell observer (not owned; null, the default, for none) what they make
    // of the input.
    void setReadObserver(ParserReadObserver* observer) { readObserver = observer; }

    // Logs the unreferenced-key warnings for the whole tree now (destruction does this when
    // checkUnreferenced is set).
    void checkUnreferencedKeys() const;

private:
    friend filesystem::InputStream& operator>>(filesystem::InputStream& in, Parser& parser);

    // Declared before root: the groups' parts come from it, so it must outlive them.
    std::unique_ptr<ParserArena> memory;
    ParserGroup root;
    bool checkUnreferenced;
    bool warnMissingKeys;
    ParserReadObserver* readObserver = nullptr;
};

// Reads the whole stream into the parser (nothing when the stream is at its end) and
// returns the stream. A UTF-8 byte-order mark at the start is skipped. Never fails: any
// bytes give some tree, and a stream that delivers fewer bytes than its size reads as if
// the rest were NUL bytes (whitespace).
filesystem::InputStream& operator>>(filesystem::InputStream& in, Parser& parser);
filesystem::InputStream operator>>(filesystem::InputStream&& in, Parser& parser);

// Writes the tree in the canonical layout (three spaces of indent per level, capped at
// kMaxIndentDepth levels), then one more line end; every line end is '\n' followed by a flush.
std::ostream& operator<<(std::ostream& out, const Parser& parser);
// Writes one group at the given depth without the final extra line end.
void writeGroup(std::ostream& out, const ParserGroup& group, int depth);

// Deeper groups are written with the indent of this depth, which bounds the size of a
// written file to a constant factor of its content (indentation is insignificant on reading).
constexpr int kMaxIndentDepth = 16;

// Calls visit for every value of the subtree whose referenced bit is clear, sub-groups (in
// name order) before the group's own keys (in key order). groupPath holds the names of the
// groups from below group down to the value's own group (empty for group's own values); both
// views are valid during the call only.
using UnreferencedKeyVisitor =
    std::function<void(const std::vector<std::string_view>& groupPath, std::string_view key)>;
void forEachUnreferencedKey(const ParserGroup& group, const UnreferencedKeyVisitor& visit);

// Logs, with the Logger's warning, every value that forEachUnreferencedKey visits, in its
// order.
void parser_unreferenced_check_walk(const ParserGroup& group);

} // namespace tarnwick::editor
