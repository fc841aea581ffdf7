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

int FilePositions::lineOf(const std::string& where) const
{
    if (where.empty())
        return 0;
    const auto key = keys.find(where);
    if (key != keys.end())
        return key->second;
    for (std::string path = where; !path.empty();) {
        const auto group = groups.find(path);
        if (group != groups.end())
            return group->second;
        const std::size_t slash = path.rfind('/');
        path = slash == std::string::npos ? std::string() : path.substr(0, slash);
    }
    return 0;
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
    const auto line = known->second->freeLines.find(groupPath + "\n" + text);
    return line != known->second->freeLines.end() ? line->second : 0;
}

int Findings::lineOfGroup(const std::string& display, const std::string& path) const
{
    const auto known = positions.find(display);
    if (known == positions.end() || path.empty())
        return 0;
    const auto line = known->second->groups.find(path);
    return line != known->second->groups.end() ? line->second : 0;
}

bool Findings::follows(const Rule& rule, const Finding& finding) const
{
    switch (rule.fold) {
    case Fold::sameFile: return finding.file == findings[static_cast<std::size_t>(rule.root)].file;
    case Fold::missingFiles: return isMissingSomething(finding.code);
    case Fold::activeMod: return activeMod == rule.key;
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
