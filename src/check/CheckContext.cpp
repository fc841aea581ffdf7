// Reading files the way the launcher reads them, and the checks every file gets: implements
// CheckContext.h.
#include "check/CheckContext.h"

#include "filesystem/FilePackageManager.h"
#include "filesystem/TextFileLimit.h"
#include "filesystem/Streams.h"

#include <algorithm>

namespace tarnwick::check {

namespace {

using editor::ParserGroup;

std::string slashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Every group of the tree with its path, parents before their sub-groups.
void collectGroups(const ParserGroup& group, const std::string& path,
                   std::vector<std::pair<std::string, const ParserGroup*>>& out)
{
    out.emplace_back(path, &group);
    for (int i = 0; i < group.getSubGroupCount(); ++i)
        collectGroups(group.getSubGroup(i), joinPath(path, std::string(group.getSubGroupName(i))), out);
}

void reportBraces(const CheckContext& context, const CheckedFile& file)
{
    std::vector<std::pair<std::string, const ParserGroup*>> groups;
    collectGroups(file.root(), "", groups);
    for (const auto& [path, group] : groups) {
        for (int i = 0; i < group->getLineCount(); ++i) {
            const std::string line(group->getLine(i));
            if (line.size() > 1 && line.back() == '{') {
                context.findings->error(file.display, path, "brace-on-name-line",
                                        "\"" + line + "\" opens no group: the brace must stand on a line of its own "
                                        "below the name, and the lines after it are read as part of the enclosing "
                                        "group");
            }
        }
    }
}

// Reads the stream into the file's tree as the launcher does: a file over the launcher's size
// limit is reported and then counts as missing, without being read.
void readLimited(const CheckContext& context, filesystem::InputStream& stream, CheckedFile& file)
{
    if (stream.getSize() > filesystem::maxTextFileSize) {
        context.findings->error(file.display, "", "file-too-large",
                                "the file is larger than 64 MiB: the launcher reads it as missing");
        return;
    }
    file.found = !stream.isEof();
    stream >> *file.parser;
    reportBraces(context, file);
}

} // namespace

std::string joinPath(const std::string& path, const std::string& name)
{
    return path.empty() ? name : path + "/" + name;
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

CheckedFile CheckContext::readVirtual(const std::string& virtualPath) const
{
    CheckedFile file;
    file.display = displayName(virtualPath);
    file.parser = std::make_unique<editor::Parser>(false, true);
    filesystem::InputStream stream = filesystem::FilePackageManager::getInstance().getFile(virtualPath);
    readLimited(*this, stream, file);
    return file;
}

CheckedFile CheckContext::readDisk(const std::string& path) const
{
    CheckedFile file;
    file.display = displayDiskPath(path);
    file.parser = std::make_unique<editor::Parser>(false, true);
    filesystem::InputStream stream = filesystem::createInputFileStream(path);
    readLimited(*this, stream, file);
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
