// Reading files the way the launcher reads them, and the checks every file gets: implements
// CheckContext.h.
#include "check/CheckContext.h"

#include "check/LogCapture.h"
#include "filesystem/FilePackageManager.h"
#include "filesystem/TextFileLimit.h"
#include "filesystem/Streams.h"
#include "support/Logger.h"

#include <algorithm>
#include <functional>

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
    // The walk reports a group's sub-groups before its own keys, and names keys without their
    // group. Walking every group on its own between marker lines gives each group's report;
    // what is left of it after its direct sub-groups' reports are the group's own keys.
    std::vector<std::pair<std::string, const ParserGroup*>> groups;
    collectGroups(file.root(), "", groups);
    const std::string marker = "velmora_check: next group";
    LogCapture capture(2);
    for (const auto& entry : groups) {
        util::Logger::getInstance().warning(marker);
        editor::parser_unreferenced_check_walk(*entry.second);
    }
    const std::vector<std::string> lines = capture.finish();

    std::vector<std::vector<std::string>> reports;
    for (const std::string& line : lines) {
        if (line == "WARNING: " + marker)
            reports.emplace_back();
        else if (!reports.empty())
            reports.back().push_back(line);
    }
    if (reports.size() != groups.size())
        return; // the log could not be written: nothing to report from

    const std::string prefix = "WARNING: parser_unreferenced_check_walk - Unreferenced parser group key \"";
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // Direct sub-groups follow their parent in the list with a path one level deeper.
        std::size_t fromSubGroups = 0;
        const ParserGroup& group = *groups[g].second;
        std::size_t next = g + 1;
        for (int s = 0; s < group.getSubGroupCount(); ++s) {
            // Skip over the sub-group's own subtree to find the next direct sub-group.
            fromSubGroups += reports[next].size();
            std::size_t subtree = 1;
            std::function<void(const ParserGroup&)> count = [&](const ParserGroup& inner) {
                for (int i = 0; i < inner.getSubGroupCount(); ++i) {
                    ++subtree;
                    count(inner.getSubGroup(i));
                }
            };
            count(*groups[next].second);
            next += subtree;
        }
        const std::vector<std::string>& report = reports[g];
        for (std::size_t i = std::min(fromSubGroups, report.size()); i < report.size(); ++i) {
            const std::string& line = report[i];
            if (line.compare(0, prefix.size(), prefix) != 0 || line.size() < prefix.size() + 2)
                continue;
            const std::string key = line.substr(prefix.size(), line.size() - prefix.size() - 2);
            findings->warning(file.display, joinPath(groups[g].first, key), "unread-key",
                              "the launcher never reads this key" + hint);
        }
    }
}

} // namespace tarnwick::check
