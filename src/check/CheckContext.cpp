// Reading files the way the launcher reads them, and the checks every file gets: implements
// CheckContext.h.
#include "check/CheckContext.h"

#include "filesystem/FilePackageManager.h"
#include "filesystem/PathUtil.h"
#include "filesystem/TextFileLimit.h"
#include "filesystem/Streams.h"
#include "locale/Utf8.h"

#include <algorithm>
#include <map>

namespace tarnwick::check {

namespace {

using editor::ParserGroup;

std::string slashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Line numbers of byte offsets in one file's bytes.
class LineIndex {
public:
    explicit LineIndex(const std::string& bytes) : size(bytes.size())
    {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\n')
                lineFeeds.push_back(i);
        }
    }
    int lineAt(std::size_t offset) const
    {
        const auto before = std::lower_bound(lineFeeds.begin(), lineFeeds.end(), std::min(offset, size));
        return static_cast<int>(before - lineFeeds.begin()) + 1;
    }
    int lineCount() const { return static_cast<int>(lineFeeds.size()) + 1; }

private:
    std::size_t size;
    std::vector<std::size_t> lineFeeds;
};

// A structure finding of one file, found while the reader reads it.
struct StructureFinding {
    int line;
    std::string where;
    std::string code;
    std::string message;
};

// Listens to the reader: where each group, key and free line starts, and what it drops or
// silently replaces. It keeps the open groups as a stack of positions in the file's group
// tree, so each group, key and line costs a few steps whatever the depth; a group's path is
// made only for the findings about it. Inside groups nested deeper than maxReportedDepth
// nothing is reported but the one deep-nesting finding.
class PositionRecorder : public editor::ParserReadObserver {
public:
    PositionRecorder(const std::string& bytes, FilePositions& positions, bool partial)
        : bytes(bytes), lines(bytes), positions(positions), partial(partial)
    {
    }

    void groupOpened(std::string_view name, std::size_t offset) override
    {
        const int line = lines.lineAt(offset);
        const int parent = currentGroup();
        const int group = positions.group(parent, std::string(name));
        const int depth = static_cast<int>(open.size()) + 1;
        const bool reported = depth <= maxReportedDepth;
        if (depth == maxReportedDepth + 1 && deepestLine == 0)
            deepestLine = line;
        if (reported && name.empty()) {
            report(line, parent, "unnamed-group",
                   "\"{\" has no group name on the line before it: its lines form a group without a name, which "
                   "nothing reads; put the group's name on the line before the \"{\"");
        }
        Seen& seen = seenOf(group);
        const int parentOpening = seenOf(parent).openings;
        if (reported && !name.empty() && seen.openedIn == parentOpening && seen.openings > 0) {
            report(positions.groupLine(group), group, "duplicate-group",
                   "group \"" + std::string(name) + "\" is defined again on line " + std::to_string(line) +
                       ": the reader keeps only that later one, so everything in this one is lost; merge the two "
                       "into one group");
        }
        seen.openedIn = parentOpening;
        ++seen.openings;
        positions.setGroupLine(group, line);
        // The groups still open whose "}" should have come before a name at this group's
        // indentation or further out.
        const int indent = indentationAt(offset);
        for (std::size_t i = 0; i < open.size() && i < static_cast<std::size_t>(maxReportedDepth); ++i) {
            Open& outer = open[i];
            if (outer.nextNameLine == 0 && indent <= outer.indent) {
                outer.nextNameLine = line;
                outer.nextName = std::string(name);
            }
        }
        open.push_back(Open{group, line, indent, 0, std::string()});
    }

    void groupClosed(std::size_t, bool atEnd) override
    {
        if (open.empty())
            return;
        const Open group = open.back();
        open.pop_back();
        if (atEnd && !partial && open.size() < static_cast<std::size_t>(maxReportedDepth)) {
            report(group.line, group.group, "unclosed-group",
                   "group \"" + positions.nameOf(group.group) + "\" has no closing \"}\": everything after line " + std::to_string(group.line) +
                       " to the end of the file is read as part of it; " +
                       (group.nextNameLine > 0
                            ? "its \"}\" is probably missing before line " + std::to_string(group.nextNameLine) +
                                  " (\"" + group.nextName + "\", the next name at its level): add it there"
                            : std::string("add its \"}\" at the end of the file")));
        }
    }

    void valueRead(std::string_view key, std::size_t offset) override
    {
        positions.setKeyLine(currentGroup(), std::string(key), lines.lineAt(offset));
    }

    void lineRead(std::string_view text, std::size_t offset) override
    {
        const int line = lines.lineAt(offset);
        positions.addFreeLine(currentGroup(), std::string(text), line);
        if (text.size() > 1 && text.back() == '{' && reportedHere()) {
            report(line, currentGroup(), "brace-on-name-line",
                   "\"" + std::string(text) + "\" opens no group: the brace must stand on a line of its own below the "
                   "name, and the lines after it are read as part of the enclosing group; move the \"{\" to the next "
                   "line");
        }
    }

    void dropped(Dropped what, std::string_view text, std::size_t offset) override
    {
        const int line = lines.lineAt(offset);
        switch (what) {
        case Dropped::textAfterBrace:
            if (reportedHere()) {
                report(line, currentGroup(), "text-after-brace",
                       "\"" + std::string(text) + "\": the text after the brace is dropped; put it on a line of its own");
            }
            break;
        case Dropped::strayOpenBrace:
            if (reportedHere()) {
                report(line, currentGroup(), "stray-brace",
                       "\"{\" opens no group (a group's name stands on the line before its \"{\"): the brace is "
                       "dropped; remove it, or put the group's name on the line before it");
            }
            break;
        case Dropped::strayCloseBrace: {
            const int unread = linesWithTextAfter(offset);
            report(line, FilePositions::root, "unmatched-brace",
                   "\"}\" closes no group: the reader stops here" +
                       (unread > 0 ? ", and the " + std::to_string(unread) + (unread == 1 ? " line" : " lines") +
                                         " with text after it are never read"
                                   : std::string()) +
                       "; remove it, or the \"{\" it was meant to close is missing");
            break;
        }
        }
    }

    std::vector<StructureFinding> found;
    // The line of the first group nested deeper than maxReportedDepth; 0 when none is.
    int deepestLine = 0;

private:
    struct Open {
        int group;
        int line;
        int indent;
        int nextNameLine; // the first later group name at this group's indentation or further out
        std::string nextName;
    };
    // How often a group of the tree was opened, and in which opening of its parent it was last.
    struct Seen {
        int openings = 0;
        int openedIn = -1;
    };

    int currentGroup() const { return open.empty() ? FilePositions::root : open.back().group; }
    bool reportedHere() const { return open.size() <= static_cast<std::size_t>(maxReportedDepth); }

    Seen& seenOf(int group)
    {
        if (static_cast<std::size_t>(group) >= seen.size())
            seen.resize(static_cast<std::size_t>(group) + 1);
        return seen[static_cast<std::size_t>(group)];
    }

    // Spaces and tabs before the text of the line that holds offset.
    int indentationAt(std::size_t offset) const
    {
        std::size_t start = std::min(offset, bytes.size());
        while (start > 0 && bytes[start - 1] != '\n')
            --start;
        int indent = 0;
        while (start + static_cast<std::size_t>(indent) < bytes.size() &&
               (bytes[start + static_cast<std::size_t>(indent)] == ' ' || bytes[start + static_cast<std::size_t>(indent)] == '\t'))
            ++indent;
        return indent;
    }

    void report(int line, int group, const std::string& code, const std::string& message)
    {
        found.push_back(StructureFinding{line, positions.pathOf(group), code, message});
    }

    // Lines after the one at offset that hold anything but whitespace.
    int linesWithTextAfter(std::size_t offset) const
    {
        const std::size_t lineEnd = bytes.find('\n', offset);
        int count = 0;
        bool text = false;
        for (std::size_t i = lineEnd == std::string::npos ? bytes.size() : lineEnd + 1; i < bytes.size(); ++i) {
            const char c = bytes[i];
            if (c == '\n') {
                count += text ? 1 : 0;
                text = false;
            } else if (c != ' ' && c != '\t' && c != '\r') {
                text = true;
            }
        }
        return count + (text ? 1 : 0);
    }

    const std::string& bytes;
    LineIndex lines;
    FilePositions& positions;
    bool partial;
    std::vector<Open> open;
    std::vector<Seen> seen; // by group of the tree
};

// Offset of the first byte that does not start or continue a well-formed UTF-8 sequence (no
// overlong forms, no surrogates, nothing above U+10FFFF), or npos.
std::size_t firstInvalidUtf8(const std::string& bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        const util::Utf8Sequence sequence = util::decodeUtf8(bytes, i);
        if (!sequence.valid)
            return i;
        i += sequence.length;
    }
    return std::string::npos;
}

// An encoding problem of the bytes, or the empty text: a UTF-16 or UTF-32 byte-order mark,
// NUL bytes, or (when validUtf8 is asked for) bytes that are not UTF-8. line is set to where.
std::string encodingProblem(const std::string& bytes, bool validUtf8, int& line, std::string& code)
{
    const auto starts = [&bytes](const char* mark, std::size_t size) {
        return bytes.size() >= size && bytes.compare(0, size, mark, size) == 0;
    };
    code = "not-utf8";
    line = 1;
    if (starts("\xFF\xFE\0\0", 4) || starts("\0\0\xFE\xFF", 4))
        return "the file is saved as UTF-32 (it starts with a UTF-32 byte-order mark): save it as UTF-8";
    if (starts("\xFF\xFE", 2) || starts("\xFE\xFF", 2))
        return "the file is saved as UTF-16 (it starts with a UTF-16 byte-order mark): save it as UTF-8";
    const std::size_t nul = bytes.find('\0');
    if (nul != std::string::npos) {
        line = LineIndex(bytes).lineAt(nul);
        return "the file holds NUL bytes, as a file saved as UTF-16 or UTF-32 does: save it as UTF-8";
    }
    if (!validUtf8)
        return std::string();
    const std::size_t bad = firstInvalidUtf8(bytes);
    if (bad == std::string::npos)
        return std::string();
    code = "invalid-utf8";
    line = LineIndex(bytes).lineAt(bad);
    return "bytes that are not UTF-8: the launcher shows a replacement character in their place; save the file "
           "as UTF-8";
}

// Reads bytes into the file's tree as the launcher does. Records where each part of the file
// starts, and reports what the reader drops; a file with a wrong encoding is reported once and
// not read further. partial: bytes are only the beginning of the file, so the groups still
// open at their end are not reported as unclosed.
void checkBytes(const CheckContext& context, const std::string& bytes, CheckedFile& file, bool shownText, bool partial)
{
    Findings& findings = *context.findings;
    int line = 0;
    std::string code;
    const std::string problem = encodingProblem(bytes, shownText, line, code);
    if (!problem.empty()) {
        findings.foldInto(findings.error(file.display, "", code, problem, line), Fold::sameFile);
        return;
    }
    auto positions = std::make_shared<FilePositions>();
    PositionRecorder recorder(bytes, *positions, partial);
    file.parser->setReadObserver(&recorder);
    file.parser->readBuffer(bytes.data(), bytes.size());
    file.parser->setReadObserver(nullptr);
    findings.setPositions(file.display, positions);
    int root = -1;
    for (const StructureFinding& found : recorder.found) {
        const int index = findings.error(file.display, found.where, found.code, found.message, found.line);
        if (root < 0 && index >= 0) {
            root = index;
            findings.foldInto(root, Fold::sameFile);
        }
    }
    if (recorder.deepestLine > 0) {
        findings.warning(file.display, "", "deep-nesting",
                         "groups are nested more than " + std::to_string(maxReportedDepth) +
                             " levels deep from here: the launcher reads nothing that deep, and nothing inside them "
                             "is checked; remove the nesting (a launcher file needs at most three levels)",
                         recorder.deepestLine);
    }
}

// Reads the stream as the launcher does: a file over the launcher's size limit is reported and
// then counts as missing, without being read.
void readLimited(const CheckContext& context, filesystem::InputStream& stream, CheckedFile& file, bool shownText)
{
    if (stream.getSize() > filesystem::maxTextFileSize) {
        context.findings->error(file.display, "", "file-too-large",
                                "the file is larger than 64 MiB: the launcher reads it as missing; keep only what "
                                "the launcher reads in it, or restore it from the game's installation");
        return;
    }
    file.found = !stream.isEof();
    if (!file.found)
        return;
    // The bytes the parser would read: a stream that delivers fewer than it announced reads
    // as NUL bytes for the rest.
    std::string bytes(static_cast<std::size_t>(std::max(stream.getSize(), 0)), '\0');
    if (!bytes.empty())
        stream.read(reinterpret_cast<unsigned char*>(&bytes[0]), static_cast<int>(bytes.size()));
    checkBytes(context, bytes, file, shownText, false);
}

} // namespace

std::string joinPath(const std::string& path, const std::string& name)
{
    return filesystem::joinPath(path, name);
}

std::string CheckContext::displayDiskPath(const std::string& path) const
{
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    const std::filesystem::path full = (current / std::filesystem::path(slashes(path))).lexically_normal();
    const std::filesystem::path relative = full.lexically_relative(gameDirectory);
    if (relative.empty())
        return slashes(path);
    return relative.generic_string();
}

std::string CheckContext::displayName(const std::string& virtualPath) const
{
    const std::string path = slashes(virtualPath);
    for (const launcher::MountedPackage& mounted : packages) {
        if (mounted.package->getFile(path).isEof())
            continue;
        if (mounted.name.empty())
            return displayDiskPath(path);
        return mounted.name + "/" + path;
    }
    return displayDiskPath(path);
}

bool CheckContext::insideModFolder() const
{
    std::error_code error;
    return std::filesystem::current_path(error) != gameDirectory;
}

std::string CheckContext::missingFileHint() const
{
    return insideModFolder() ? "; while a mod is active the launcher sees the loose files of the mod's folder and "
                               "the data packages, not the loose files of the game directory"
                             : std::string();
}

CheckedFile CheckContext::readVirtual(const std::string& virtualPath, bool shownText) const
{
    CheckedFile file;
    file.display = displayName(virtualPath);
    file.parser = std::make_unique<editor::Parser>(false, true);
    filesystem::InputStream stream = filesystem::FilePackageManager::getInstance().getFile(virtualPath);
    readLimited(*this, stream, file, shownText);
    return file;
}

CheckedFile CheckContext::readDisk(const std::string& path, bool shownText) const
{
    CheckedFile file;
    file.display = displayDiskPath(path);
    file.parser = std::make_unique<editor::Parser>(false, true);
    filesystem::InputStream stream = filesystem::createInputFileStream(path);
    readLimited(*this, stream, file, shownText);
    return file;
}

CheckedFile CheckContext::readBytes(const std::string& path, const std::string& bytes, bool whole, bool shownText) const
{
    CheckedFile file;
    file.display = displayDiskPath(path);
    file.parser = std::make_unique<editor::Parser>(false, true);
    file.found = !bytes.empty();
    if (!file.found)
        return file;
    if (whole) {
        checkBytes(*this, bytes, file, shownText, false);
        return file;
    }
    // Whole lines only: the reader stopped somewhere in the last one.
    const std::size_t lastLineEnd = bytes.rfind('\n');
    checkBytes(*this, bytes.substr(0, lastLineEnd == std::string::npos ? 0 : lastLineEnd + 1), file, shownText, true);
    return file;
}

void CheckContext::reportUnreadKeys(const CheckedFile& file, const std::string& hint) const
{
    // The parser's own walk finds the keys; findings list a group's keys before its
    // sub-groups', groups in name order, keys in key order. Keys deeper than the reported
    // depth are left to the deep-nesting finding, so that no key costs a copy of a long path.
    std::vector<std::pair<std::vector<std::string>, std::string>> unread;
    editor::forEachUnreferencedKey(file.root(), [&](const std::vector<std::string_view>& path, std::string_view key) {
        if (path.size() <= static_cast<std::size_t>(maxReportedDepth))
            unread.emplace_back(std::vector<std::string>(path.begin(), path.end()), std::string(key));
    });
    std::stable_sort(unread.begin(), unread.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [path, key] : unread) {
        std::string where;
        for (const std::string& name : path)
            where = joinPath(where, name);
        findings->warning(file.display, joinPath(where, key), "unread-key", "the launcher never reads this key" + hint);
    }
}

} // namespace tarnwick::check
