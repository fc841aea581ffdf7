// Reading files the way the launcher reads them, and the checks every file gets: implements
// CheckContext.h.
#include "check/CheckContext.h"

#include "filesystem/FilePackageManager.h"
#include "filesystem/PathUtil.h"
#include "filesystem/TextFileLimit.h"
#include "filesystem/Streams.h"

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
// silently replaces.
class PositionRecorder : public editor::ParserReadObserver {
public:
    PositionRecorder(const std::string& bytes, FilePositions& positions) : bytes(bytes), lines(bytes), positions(positions) {}

    void groupOpened(std::string_view name, std::size_t offset) override
    {
        const int line = lines.lineAt(offset);
        const std::string parent = open.empty() ? std::string() : open.back().path;
        const std::string path = joinPath(parent, std::string(name));
        if (name.empty()) {
            report(line, parent, "unnamed-group",
                   "\"{\" has no group name on the line before it: its lines form a group without a name, which "
                   "nothing reads");
        }
        const auto earlier = opened.find(path);
        if (earlier != opened.end() && !name.empty()) {
            report(earlier->second, path, "duplicate-group",
                   "group \"" + std::string(name) + "\" is defined again on line " + std::to_string(line) +
                       ": the reader keeps only that later one, so everything in this one is lost");
        }
        opened[path] = line;
        positions.groups[path] = line;
        open.push_back(Open{path, std::string(name), line});
    }

    void groupClosed(std::size_t, bool atEnd) override
    {
        if (open.empty())
            return;
        const Open group = open.back();
        open.pop_back();
        if (atEnd) {
            report(group.line, group.path, "unclosed-group",
                   "group \"" + group.name + "\" has no closing \"}\": everything after line " +
                       std::to_string(group.line) + " to the end of the file is read as part of it");
        }
        // Groups inside this one may be defined again in a later group of the same name.
        const std::string prefix = group.path + "/";
        for (auto it = opened.lower_bound(prefix); it != opened.end() && it->first.compare(0, prefix.size(), prefix) == 0;)
            it = opened.erase(it);
    }

    void valueRead(std::string_view key, std::size_t offset) override
    {
        positions.keys[joinPath(currentPath(), std::string(key))] = lines.lineAt(offset);
    }

    void lineRead(std::string_view text, std::size_t offset) override
    {
        const int line = lines.lineAt(offset);
        positions.freeLines.emplace(currentPath() + "\n" + std::string(text), line);
        if (text.size() > 1 && text.back() == '{') {
            report(line, currentPath(), "brace-on-name-line",
                   "\"" + std::string(text) + "\" opens no group: the brace must stand on a line of its own below the "
                   "name, and the lines after it are read as part of the enclosing group");
        }
    }

    void dropped(Dropped what, std::string_view text, std::size_t offset) override
    {
        const int line = lines.lineAt(offset);
        switch (what) {
        case Dropped::textAfterBrace:
            report(line, currentPath(), "text-after-brace",
                   "\"" + std::string(text) + "\": the text after the brace is dropped; put it on a line of its own");
            break;
        case Dropped::strayOpenBrace:
            report(line, currentPath(), "stray-brace",
                   "\"{\" opens no group (a group's name stands on the line before its \"{\"): the brace is dropped");
            break;
        case Dropped::strayCloseBrace: {
            const int unread = linesWithTextAfter(offset);
            report(line, "", "unmatched-brace",
                   "\"}\" closes no group: the reader stops here" +
                       (unread > 0 ? ", and the " + std::to_string(unread) + (unread == 1 ? " line" : " lines") +
                                         " with text after it are never read"
                                   : std::string()));
            break;
        }
        }
    }

    std::vector<StructureFinding> found;

private:
    struct Open {
        std::string path;
        std::string name;
        int line;
    };

    std::string currentPath() const { return open.empty() ? std::string() : open.back().path; }

    void report(int line, const std::string& where, const std::string& code, const std::string& message)
    {
        found.push_back(StructureFinding{line, where, code, message});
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
    std::vector<Open> open;
    std::map<std::string, int> opened; // group path -> line where it was last opened
};

// Offset of the first byte that does not start or continue a well-formed UTF-8 sequence (no
// overlong forms, no surrogates, nothing above U+10FFFF), or npos.
std::size_t firstInvalidUtf8(const std::string& bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return i;
        }
        if (i + length > bytes.size())
            return i;
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
            const unsigned char min = k == 1 ? low : 0x80;
            const unsigned char max = k == 1 ? high : 0xBF;
            if (next < min || next > max)
                return i;
        }
        i += length;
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

// Reads the stream into the file's tree as the launcher does: a file over the launcher's size
// limit is reported and then counts as missing, without being read. Records where each part
// of the file starts, and reports what the reader drops; a file with a wrong encoding is
// reported once and not read further.
void readLimited(const CheckContext& context, filesystem::InputStream& stream, CheckedFile& file, bool shownText)
{
    Findings& findings = *context.findings;
    if (stream.getSize() > filesystem::maxTextFileSize) {
        findings.error(file.display, "", "file-too-large", "the file is larger than 64 MiB: the launcher reads it as missing");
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

    int line = 0;
    std::string code;
    const std::string problem = encodingProblem(bytes, shownText, line, code);
    if (!problem.empty()) {
        findings.foldInto(findings.error(file.display, "", code, problem, line), Fold::sameFile);
        return;
    }
    auto positions = std::make_shared<FilePositions>();
    PositionRecorder recorder(bytes, *positions);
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

void CheckContext::reportUnreadKeys(const CheckedFile& file, const std::string& hint) const
{
    // The parser's own walk finds the keys; findings list a group's keys before its
    // sub-groups', groups in name order, keys in key order.
    std::vector<std::pair<std::vector<std::string>, std::string>> unread;
    editor::forEachUnreferencedKey(file.root(), [&](const std::vector<std::string_view>& path, std::string_view key) {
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
