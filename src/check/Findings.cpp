// The checker's findings: implements Findings.h.
#include "check/Findings.h"

#include <algorithm>

namespace tarnwick::check {

namespace {

std::string plainLine(const Finding& finding)
{
    std::string line = finding.file;
    if (finding.line > 0)
        line += ":" + std::to_string(finding.line);
    if (!finding.where.empty())
        line += ":" + finding.where;
    line += finding.severity == Severity::error ? ": error: " : ": warning: ";
    line += finding.code + ": " + finding.message;
    return line;
}

// Codes of findings that something the launcher looks for is not there.
bool isMissingSomething(const std::string& code)
{
    return code.compare(0, 8, "missing-") == 0;
}

} // namespace

std::string formatFinding(const Finding& finding, bool verbose)
{
    std::string line = plainLine(finding);
    const std::size_t more = finding.consequences.size();
    if (more == 0)
        return line;
    line += "; and " + std::to_string(more) + (more == 1 ? " more finding that follows" : " more findings that follow") +
            " from it";
    if (!verbose)
        return line + " (--verbose lists them)";
    line += ":";
    for (const Finding& consequence : finding.consequences)
        line += "\n  " + plainLine(consequence);
    return line;
}

int FilePositions::group(int parent, const std::string& name)
{
    const auto [child, made] = groups[static_cast<std::size_t>(parent)].children.emplace(name, static_cast<int>(groups.size()));
    const int index = child->second; // before the groups may move
    if (made) {
        Group added;
        added.parent = parent;
        added.name = name;
        groups.push_back(std::move(added));
    }
    return index;
}

std::string FilePositions::pathOf(int group) const
{
    std::vector<const std::string*> names;
    for (int at = group; at != root; at = groups[static_cast<std::size_t>(at)].parent)
        names.push_back(&groups[static_cast<std::size_t>(at)].name);
    std::string path;
    for (auto name = names.rbegin(); name != names.rend(); ++name)
        path = path.empty() ? **name : path + "/" + **name;
    return path;
}

int FilePositions::find(const std::string& path) const
{
    int at = root;
    for (std::size_t start = 0; !path.empty() && at >= 0;) {
        const std::size_t slash = path.find('/', start);
        const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const auto& children = groups[static_cast<std::size_t>(at)].children;
        const auto child = children.find(name);
        at = child != children.end() ? child->second : -1;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return at;
}

int FilePositions::lineOf(const std::string& where) const
{
    if (where.empty())
        return 0;
    // Down the groups that where names; at each, the rest of where may be a key of it.
    int at = root;
    for (std::size_t start = 0;;) {
        const Group& group = groups[static_cast<std::size_t>(at)];
        const auto key = group.keys.find(where.substr(start));
        if (key != group.keys.end())
            return key->second;
        const std::size_t slash = where.find('/', start);
        const auto child = group.children.find(where.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (child == group.children.end())
            return group.line;
        at = child->second;
        if (slash == std::string::npos)
            return groups[static_cast<std::size_t>(at)].line;
        start = slash + 1;
    }
}

int FilePositions::lineOfGroup(const std::string& path) const
{
    const int at = path.empty() ? -1 : find(path);
    return at >= 0 ? groups[static_cast<std::size_t>(at)].line : 0;
}

int FilePositions::freeLineOf(const std::string& path, const std::string& text) const
{
    const int at = find(path);
    if (at < 0)
        return 0;
    const auto& lines = groups[static_cast<std::size_t>(at)].freeLines;
    const auto line = lines.find(text);
    return line != lines.end() ? line->second : 0;
}

void Findings::setPositions(const std::string& display, std::shared_ptr<const FilePositions> filePositions)
{
    positions[display] = std::move(filePositions);
}

int Findings::freeLineOf(const std::string& display, const std::string& groupPath, const std::string& text) const
{
    const auto known = positions.find(display);
    if (known == positions.end())
        return 0;
    return known->second->freeLineOf(groupPath, text);
}

int Findings::lineOfGroup(const std::string& display, const std::string& path) const
{
    const auto known = positions.find(display);
    return known != positions.end() ? known->second->lineOfGroup(path) : 0;
}

bool Findings::follows(const Rule& rule, const Finding& finding) const
{
    switch (rule.fold) {
    case Fold::sameFile: return finding.file == findings[static_cast<std::size_t>(rule.root)].file;
    case Fold::missingFiles: return isMissingSomething(finding.code);
    case Fold::activeMod: return activeMod == rule.key;
    case Fold::lockedOption: {
        const std::size_t split = rule.key.find('\n');
        const std::string option = "/" + rule.key.substr(split + 1);
        return finding.code == "locked-value" && activeMod == rule.key.substr(0, split) &&
               finding.where.size() > option.size() &&
               finding.where.compare(finding.where.size() - option.size(), option.size(), option) == 0;
    }
    }
    return false;
}

int Findings::add(const std::string& file, const std::string& where, Severity severity, const std::string& code,
                  const std::string& message, int line)
{
    Finding finding{file, line, where, severity, code, message, {}};
    if (finding.line == 0) {
        const auto known = positions.find(file);
        if (known != positions.end())
            finding.line = known->second->lineOf(where);
    }
    if (!seen.insert(plainLine(finding)).second)
        return -1;
    const std::string modFolder = "mods/" + activeMod + "/";
    if (!activeMod.empty() && file.compare(0, modFolder.size(), modFolder) != 0) {
        finding.message += " (with mod " + activeMod + " active)";
        if (!seen.insert(plainLine(finding)).second)
            return -1;
    }
    for (const Rule& rule : rules) {
        if (follows(rule, finding)) {
            findings[static_cast<std::size_t>(rule.root)].consequences.push_back(std::move(finding));
            return -1;
        }
    }
    findings.push_back(std::move(finding));
    return static_cast<int>(findings.size()) - 1;
}

void Findings::foldInto(int root, Fold fold, const std::string& key)
{
    if (root < 0 || static_cast<std::size_t>(root) >= findings.size())
        return;
    rules.push_back(Rule{root, fold, key});
    if (fold == Fold::sameFile)
        settledFiles.insert(findings[static_cast<std::size_t>(root)].file);
}

int Findings::errorCount() const
{
    return static_cast<int>(std::count_if(findings.begin(), findings.end(),
                                          [](const Finding& f) { return f.severity == Severity::error; }));
}

int Findings::warningCount() const
{
    return static_cast<int>(findings.size()) - errorCount();
}

} // namespace tarnwick::check
