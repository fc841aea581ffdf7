// The checker's findings: one problem of a game directory with where it is (file, line, group
// and key), how bad it is and a short code; the collection that keeps them in the order found,
// each once, and folds the findings that follow from an earlier one into it.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tarnwick::check {

enum class Severity { error, warning };

struct Finding {
    std::string file;  // path relative to the game directory; "data1.vdz/<member>" inside a package
    int line = 0;      // line of the cause in a text file, from 1; 0 where no line applies
    std::string where; // group path and key inside the file ("Setting/Value/key"), or empty
    Severity severity = Severity::error;
    std::string code;  // short kebab-case word, listed in docs/formats.md
    std::string message;
    // Findings that follow from this one, in the order found.
    std::vector<Finding> consequences;
};

// "<file>[:<line>][:<where>]: <severity>: <code>: <message>", and when findings follow from it
// "; and N more findings that follow from it (--verbose lists them)". With verbose the suffix
// ends in ":" and each following finding comes on a line of its own, indented by two spaces.
std::string formatFinding(const Finding& finding, bool verbose = false);

// Where the groups, keys and free lines of one text file start, as a tree of group names, so
// that recording a deeply nested file costs a step per group, key and line rather than a copy
// of its path. Findings name places by path ("Group/Sub", "Group/Sub/key"); a lookup walks the
// path's names.
class FilePositions {
public:
    static constexpr int root = 0;

    // The group called name inside group parent, made when it is new.
    int group(int parent, const std::string& name);
    // The line where group was last opened.
    void setGroupLine(int group, int line) { groups[static_cast<std::size_t>(group)].line = line; }
    int groupLine(int group) const { return groups[static_cast<std::size_t>(group)].line; }
    const std::string& nameOf(int group) const { return groups[static_cast<std::size_t>(group)].name; }
    // The line of the definition of key in group that the reader keeps (the last).
    void setKeyLine(int group, const std::string& key, int line) { groups[static_cast<std::size_t>(group)].keys[key] = line; }
    // The first line of text among the free lines of group.
    void addFreeLine(int group, const std::string& text, int line)
    {
        groups[static_cast<std::size_t>(group)].freeLines.emplace(text, line);
    }
    // "Group/Sub" of group, the empty text for the root.
    std::string pathOf(int group) const;

    // The line of where: a key path, else a group path, else the nearest enclosing group's;
    // 0 for the empty path.
    int lineOf(const std::string& where) const;
    // The line where the group at path starts; 0 when unknown.
    int lineOfGroup(const std::string& path) const;
    // The line of the first free line text in the group at path; 0 when unknown.
    int freeLineOf(const std::string& path, const std::string& text) const;

private:
    struct Group {
        int parent = -1;
        std::string name;
        int line = 0;
        std::map<std::string, int> children;
        std::map<std::string, int> keys;
        std::map<std::string, int> freeLines;
    };
    // The group at path, or -1; the empty path is the root.
    int find(const std::string& path) const;

    std::vector<Group> groups = std::vector<Group>(1);
};

// What makes later findings follow from a root finding.
enum class Fold {
    sameFile,     // every later finding about the root's file (a file that is not read as meant)
    missingFiles, // every later finding of something missing (a package that serves nothing)
    activeMod,    // every later finding while the mod named by the key is active
    lockedOption, // every later locked-value finding about the option, while the mod is active
                  // (key: "<mod folder>\n<option>")
};

class Findings {
public:
    // Adds a finding unless an equal one was added before. While a mod is set, a finding in a
    // file outside that mod's folder that the run without the mod did not give gets
    // " (with mod <folder> active)" after its message. Without a line, the line comes from
    // the positions known for the file and where. A finding that follows from an earlier
    // root is folded into it. Returns the new finding's index among all(), or -1 when it was
    // a repeat or was folded.
    int add(const std::string& file, const std::string& where, Severity severity, const std::string& code,
            const std::string& message, int line = 0);
    int error(const std::string& file, const std::string& where, const std::string& code,
              const std::string& message, int line = 0)
    {
        return add(file, where, Severity::error, code, message, line);
    }
    int warning(const std::string& file, const std::string& where, const std::string& code,
                const std::string& message, int line = 0)
    {
        return add(file, where, Severity::warning, code, message, line);
    }

    // From now on, findings that fold as described follow from finding root (an index that
    // add returned; -1 does nothing). key is the mod folder for Fold::activeMod.
    void foldInto(int root, Fold fold, const std::string& key = std::string());

    void setActiveMod(const std::string& folder) { activeMod = folder; }
    // The positions of the file that findings show as display.
    void setPositions(const std::string& display, std::shared_ptr<const FilePositions> positions);
    // The line of the first free line text in group groupPath of the file shown as display; 0
    // when unknown.
    int freeLineOf(const std::string& display, const std::string& groupPath, const std::string& text) const;
    // The line where group path starts in the file shown as display; 0 when unknown.
    int lineOfGroup(const std::string& display, const std::string& path) const;
    // True when a finding about display was folded into a root of Fold::sameFile or is one:
    // such a file is not checked further.
    bool isSettled(const std::string& display) const { return settledFiles.count(display) != 0; }

    const std::vector<Finding>& all() const { return findings; }
    int errorCount() const;
    int warningCount() const;

private:
    struct Rule {
        int root;
        Fold fold;
        std::string key;
    };
    bool follows(const Rule& rule, const Finding& finding) const;

    std::vector<Finding> findings;
    std::vector<Rule> rules;
    std::set<std::string> seen;
    std::set<std::string> settledFiles;
    std::map<std::string, std::shared_ptr<const FilePositions>> positions;
    std::string activeMod;
};

} // namespace tarnwick::check
