// The checker's findings: one problem of a game directory with where it is, how bad it is and
// a short code, and the collection that keeps them in the order found, each once.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace tarnwick::check {

enum class Severity { error, warning };

struct Finding {
    std::string file;  // path relative to the game directory; "data1.vdz/<member>" inside a package
    std::string where; // group path and key inside the file ("Setting/Value/key"), or empty
    Severity severity;
    std::string code;  // short kebab-case word, listed in docs/formats.md
    std::string message;
};

// "<file>[:<where>]: <severity>: <code>: <message>"
std::string formatFinding(const Finding& finding);

class Findings {
public:
    // Adds a finding unless an equal one was added before. While a mod is set, a finding in a
    // file outside that mod's folder that the run without the mod did not give gets
    // " (with mod <folder> active)" after its message.
    void add(const std::string& file, const std::string& where, Severity severity, const std::string& code,
             const std::string& message);
    void error(const std::string& file, const std::string& where, const std::string& code,
               const std::string& message)
    {
        add(file, where, Severity::error, code, message);
    }
    void warning(const std::string& file, const std::string& where, const std::string& code,
                 const std::string& message)
    {
        add(file, where, Severity::warning, code, message);
    }

    void setActiveMod(const std::string& folder) { activeMod = folder; }

    const std::vector<Finding>& all() const { return findings; }
    int errorCount() const;
    int warningCount() const;

private:
    std::vector<Finding> findings;
    std::set<std::string> seen;
    std::string activeMod;
};

} // namespace tarnwick::check
