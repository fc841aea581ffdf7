// The checker's findings: implements Findings.h.
#include "check/Findings.h"

#include <algorithm>

namespace tarnwick::check {

std::string formatFinding(const Finding& finding)
{
    std::string line = finding.file;
    if (!finding.where.empty())
        line += ":" + finding.where;
    line += finding.severity == Severity::error ? ": error: " : ": warning: ";
    line += finding.code + ": " + finding.message;
    return line;
}

void Findings::add(const std::string& file, const std::string& where, Severity severity, const std::string& code,
                   const std::string& message)
{
    Finding finding{file, where, severity, code, message};
    const std::string plain = formatFinding(finding);
    if (!seen.insert(plain).second)
        return;
    const std::string modFolder = "mods/" + activeMod + "/";
    if (!activeMod.empty() && file.compare(0, modFolder.size(), modFolder) != 0) {
        finding.message += " (with mod " + activeMod + " active)";
        if (!seen.insert(formatFinding(finding)).second)
            return;
    }
    findings.push_back(std::move(finding));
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
