// The launcher's preset store: named settings read from "data/misc/launcher_conf.txt", each a
// list of named values, each value a list of game option values. Answers which values a
// setting offers, which value matches the options now, and applies a value.
#pragma once

#include "options/OptionValueList.h"

#include <map>
#include <string>
#include <vector>

namespace tarnwick::launcher {

// One setting: value names and their option lists, by position. An empty name marks a hole
// (a position the file did not fill), whose list is empty.
class LauncherSetting {
public:
    // Highest position a value may name; a higher one is logged and the value appended.
    static constexpr int maxPosition = 4095;

    // position < 0: append. position >= size: grow with holes to position + 1, then store.
    // Otherwise overwrite what is stored at position. A position above maxPosition is taken
    // as -1 (append), with a warning.
    void addValue(const std::string& name, const game::OptionValueList& list, int position);
    // The value names in position order, holes left out.
    std::vector<std::string> getValueNames() const;
    // The name of the first non-hole position whose list matches the current game options
    // (an empty list always matches); the empty text when none matches.
    std::string getCurrentValue() const;
    // Applies the list of every position named exactly name, in position order. The empty
    // name reaches only holes, whose lists are empty, and so changes nothing.
    void setCurrentValue(const std::string& name) const;

    std::size_t size() const { return names.size(); }
    const std::string& getName(std::size_t position) const { return names[position]; }
    const game::OptionValueList& getList(std::size_t position) const { return lists[position]; }

private:
    std::vector<std::string> names;
    std::vector<game::OptionValueList> lists;
};

class LauncherSettings {
public:
    static constexpr const char* configurationPath = "data/misc/launcher_conf.txt";

    // Reads the configuration file through the file package manager ("..\..\" before the path
    // when a mod is active, so that from inside the mod's folder it reaches the base
    // directory's loose file) and adds every setting not present yet; settings already present
    // are never replaced or merged. A missing file, or one larger than 64 MiB (logged), adds
    // nothing. Keys directly in the root or in a setting's group are not used (and reported as
    // unreferenced by the parser).
    // A "_POSITION" text that is not an integer gives -1 (append) with the conversion warning.
    void load();

    // An empty list / the empty text / nothing for a setting that does not exist.
    std::vector<std::string> getValueNames(const std::string& setting) const;
    std::string getCurrentValue(const std::string& setting) const;
    void setCurrentValue(const std::string& setting, const std::string& valueName) const;

    // The setting of that name, or null.
    const LauncherSetting* find(const std::string& setting) const;
    std::size_t size() const { return settings.size(); }

private:
    std::map<std::string, LauncherSetting> settings;
};

} // namespace tarnwick::launcher
