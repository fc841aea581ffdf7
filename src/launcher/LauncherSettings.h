// The launcher's preset store: named settings read from "data/misc/launcher_conf.txt", each a
// list of named values, each value a list of game option values. Answers which values a
// setting offers, which value matches the options now, and applies a value.
// Cost of reading: linear in the file's bytes (the text reader), plus a logarithmic map
// insertion per setting and per value placed beyond maxPosition. Walking a setting's values in
// order (forEachEntry, and every query below) costs one step per value, wherever it is placed.
#pragma once

#include "options/OptionValueList.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tarnwick::editor {
class ParserGroup;
}

namespace tarnwick::launcher {

// One setting: value names and their option lists, by position. An empty name marks a hole
// (a position the file did not fill), whose list is empty.
//
// Positions up to maxPosition are held in two lists of equal length, holes included. A value
// placed beyond maxPosition is held apart, by position, so that a far position neither makes
// the lists grow by millions of holes nor takes the place of another value; it comes after
// every position of the lists (appended values included), far values in position order.
class LauncherSetting {
public:
    // Highest position held in the lists; higher positions are held apart.
    static constexpr int maxPosition = 4095;

    // position < 0: append to the lists. position >= size of the lists (up to maxPosition):
    // grow them with holes to position + 1, then store. A position inside the lists
    // overwrites what is stored there. A position above maxPosition is stored apart and
    // overwrites only a value of the same position.
    void addValue(const std::string& name, const game::OptionValueList& list, int position);
    // The value names in position order, holes left out.
    std::vector<std::string> getValueNames() const;
    // The name of the first non-hole position whose list matches the current game options
    // (an empty list always matches); the empty text when none matches.
    std::string getCurrentValue() const;
    // Applies the list of every position named exactly name, in position order. The empty
    // name reaches only holes, whose lists are empty, and so changes nothing.
    void setCurrentValue(const std::string& name) const;
    // True when the values name at least one existing option and every existing option they
    // name is read-only: no value can change anything. Names without an option are left out.
    bool isLocked() const;

    // The number of entries: the lists (holes included) and the far values.
    std::size_t size() const { return names.size() + farValues.size(); }
    // Calls visit(index, name, list) for every entry in position order (the lists, holes
    // included, then the far values) until visit returns false; a step per entry.
    template <typename Visit>
    void forEachEntry(Visit visit) const
    {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (!visit(i, names[i], lists[i]))
                return;
        }
        std::size_t index = names.size();
        for (const auto& far : farValues) {
            if (!visit(index++, far.second.first, far.second.second))
                return;
        }
    }

private:
    using Entry = std::pair<std::string, game::OptionValueList>;

    std::vector<std::string> names;
    std::vector<game::OptionValueList> lists;
    std::map<int, Entry> farValues; // positions above maxPosition
};

class LauncherSettings {
public:
    static constexpr const char* configurationPath = "data/misc/launcher_conf.txt";
    // The path load() reads: configurationPath, with "..\..\" before it while a mod is
    // active, so that from inside the mod's folder it reaches the base directory's loose file.
    static std::string getConfigurationPath();

    // Reads the configuration file through the file package manager ("..\..\" before the path
    // when a mod is active, so that from inside the mod's folder it reaches the base
    // directory's loose file) and adds every setting not present yet; settings already present
    // are never replaced or merged. A missing file, or one larger than 64 MiB (logged), adds
    // nothing. Keys directly in the root or in a setting's group are not used (and reported as
    // unreferenced by the parser).
    // A "_POSITION" text that is not an integer gives -1 (append) with the conversion warning.
    void load();
    // What load() does with the file's tree: adds every setting of root not present yet.
    // Tools that inspect the file use it on a tree of their own, so that the keys it reads
    // are marked as read exactly as the launcher marks them.
    void loadFrom(const editor::ParserGroup& root);

    // An empty list / the empty text / nothing for a setting that does not exist.
    std::vector<std::string> getValueNames(const std::string& setting) const;
    std::string getCurrentValue(const std::string& setting) const;
    void setCurrentValue(const std::string& setting, const std::string& valueName) const;
    // LauncherSetting::isLocked of the setting; false for a setting that does not exist.
    bool isLocked(const std::string& setting) const;

    // The setting of that name, or null.
    const LauncherSetting* find(const std::string& setting) const;
    std::size_t size() const { return settings.size(); }

private:
    std::map<std::string, LauncherSetting> settings;
};

} // namespace tarnwick::launcher
