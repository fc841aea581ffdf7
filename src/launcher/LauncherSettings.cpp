// The launcher's preset store: implements LauncherSettings.h.
#include "launcher/LauncherSettings.h"

#include "filesystem/FilePackageManager.h"
#include "filesystem/TextFileLimit.h"
#include "mods/ModManager.h"
#include "options/GameOption.h"
#include "options/GameOptionManager.h"
#include "parser/Parser.h"
#include "parser/StringConversion.h"

namespace tarnwick::launcher {

// The cases are checked in this order. Far positions go first, so a huge number never reaches
// resize. Negative positions come next and append. In-range positions come last. Example: on empty
// lists, position 2 grows both lists to size 3, with holes at 0 and 1, and a later position -1
// then appends at index 3.
void LauncherSetting::addValue(const std::string& name, const game::OptionValueList& list, int position)
{
    if (position > maxPosition) {
        // Held apart: growing the lists that far would allocate a hole per position.
        farValues[position] = Entry(name, list);
        return;
    }
    if (position < 0) {
        names.push_back(name);
        lists.push_back(list);
        return;
    }
    // Here position lies within 0..maxPosition, so placing a value can grow the lists to at most
    // 4096 entries.
    const auto index = static_cast<std::size_t>(position);
    // Both lists are resized together so that they keep the same length. forEachEntry depends on
    // this when it indexes lists[i] by the size of names.
    if (index >= names.size()) {
        names.resize(index + 1);
        lists.resize(index + 1);
    }
    // This replaces whatever was stored at that index, value or hole, so when a position is
    // repeated only the last value read is kept.
    names[index] = name;
    lists[index] = list;
}

// Holes are skipped by their empty name. The visitor always returns true, so every entry is seen,
// far values included.
std::vector<std::string> LauncherSetting::getValueNames() const
{
    std::vector<std::string> result;
    forEachEntry([&result](std::size_t, const std::string& name, const game::OptionValueList&) {
        if (!name.empty())
            result.push_back(name);
        return true;
    });
    return result;
}

// The walk stops at the first named entry whose list matches, because the visitor returns false.
// When two values match, the lower position wins, and far values are only reached after every list
// entry.
std::string LauncherSetting::getCurrentValue() const
{
    game::GameOptionManager& options = game::GameOptionManager::getInstance();
    std::string current;
    forEachEntry([&](std::size_t, const std::string& name, const game::OptionValueList& list) {
        if (name.empty() || !options.valuesMatch(list))
            return true;
        current = name;
        return false;
    });
    return current;
}

// The walk does not stop at the first match. With the same name at positions 1 and 5, both lists
// are applied, position 1's first.
void LauncherSetting::setCurrentValue(const std::string& name) const
{
    game::GameOptionManager& options = game::GameOptionManager::getInstance();
    forEachEntry([&](std::size_t, const std::string& entryName, const game::OptionValueList& list) {
        if (entryName == name)
            options.applyValues(list);
        return true;
    });
}

// Any option that is not read-only ends the walk at once with false. Otherwise the result is true
// only if at least one read-only option was met. Example: values that name only unknown ids leave
// namesAnOption false, so the result is false.
bool LauncherSetting::isLocked() const
{
    game::GameOptionManager& options = game::GameOptionManager::getInstance();
    bool namesAnOption = false;
    bool free = false;
    forEachEntry([&](std::size_t, const std::string& name, const game::OptionValueList& list) {
        if (name.empty())
            return true;
        for (const game::OptionValueList::Entry& pair : list) {
            const game::GameOption* option = options.getOption(pair.first);
            if (option == nullptr)
                continue;
            if (!option->isReadOnly()) {
                free = true;
                return false;
            }
            namesAnOption = true;
        }
        return true;
    });
    return namesAnOption && !free;
}

std::string LauncherSettings::getConfigurationPath()
{
    std::string path = configurationPath;
    // The active mod is checked on every call, so the path follows whichever mod is active when
    // load() runs.
    if (game::getModManager().getActiveModIndex() >= 0)
        path = "..\\..\\" + path;
    return path;
}

void LauncherSettings::load()
{
    editor::Parser parser(true, true);
    const std::string path = getConfigurationPath();
    // The file reaches the parser only through limitTextFileSize, and the tree the parser builds
    // is then handed to loadFrom.
    filesystem::limitTextFileSize(filesystem::FilePackageManager::getInstance().getFile(path), path) >> parser;
    loadFrom(parser.getRootGroup());
}

// Only sub-groups are walked at the first two levels. Root's sub-groups become settings, and their
// sub-groups become values. Each value group's key/value pairs become that value's option list.
void LauncherSettings::loadFrom(const editor::ParserGroup& root)
{
    for (int s = 0; s < root.getSubGroupCount(); ++s) {
        const std::string settingName(root.getSubGroupName(s));
        const editor::ParserGroup& settingGroup = root.getSubGroup(s);
        LauncherSetting setting;
        for (int v = 0; v < settingGroup.getSubGroupCount(); ++v) {
            const std::string valueName(settingGroup.getSubGroupName(v));
            const editor::ParserGroup& valueGroup = settingGroup.getSubGroup(v);
            game::OptionValueList list;
            // This stays -1 unless the group has a _POSITION key. Example: a value without one,
            // read first, is appended at index 0, and a later value with _POSITION 0 then
            // overwrites it.
            int position = -1;
            for (int k = 0; k < valueGroup.getValueCount(); ++k) {
                const std::string key(valueGroup.getValueKey(k));
                const std::string& text = valueGroup.getValue(key);
                // _POSITION is kept out of the list, so it is never passed on as an option value.
                if (key == "_POSITION")
                    position = util::convertFromString(text, -1);
                else
                    list.add(key, text);
            }
            setting.addValue(valueName, list, position);
        }
        // emplace leaves the map unchanged when the name is already present, so a repeated group
        // name or a second load keeps the first setting, and the one just built is dropped.
        settings.emplace(settingName, std::move(setting));
    }
}

// std::map nodes are not moved by later insertions, so a pointer returned here stays valid across
// another load().
const LauncherSetting* LauncherSettings::find(const std::string& setting) const
{
    const auto found = settings.find(setting);
    return found != settings.end() ? &found->second : nullptr;
}

std::vector<std::string> LauncherSettings::getValueNames(const std::string& setting) const
{
    const LauncherSetting* found = find(setting);
    return found != nullptr ? found->getValueNames() : std::vector<std::string>();
}

std::string LauncherSettings::getCurrentValue(const std::string& setting) const
{
    const LauncherSetting* found = find(setting);
    return found != nullptr ? found->getCurrentValue() : std::string();
}

void LauncherSettings::setCurrentValue(const std::string& setting, const std::string& valueName) const
{
    if (const LauncherSetting* found = find(setting))
        found->setCurrentValue(valueName);
}

bool LauncherSettings::isLocked(const std::string& setting) const
{
    const LauncherSetting* found = find(setting);
    return found != nullptr && found->isLocked();
}

} // namespace tarnwick::launcher
