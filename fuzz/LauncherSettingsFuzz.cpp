// Fuzz target: an arbitrary launcher configuration file read through the launcher's settings,
// over the table's default options. Checked: every setting of the file is listed, each value
// the setting offers can be applied and then matches the options (when its list names only
// existing options, each once, with texts that a text option can hold), and loading the file
// again, into the same settings or fresh ones, gives identical settings.
#include "filesystem/FilePackageManager.h"
#include "launcher/LauncherSettings.h"
#include "options/GameConfigs.h"
#include "options/GameOptionManager.h"
#include "parser/Parser.h"

#include "FuzzSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

using game::GameOptionManager;
using tarnwick::launcher::LauncherSetting;
using tarnwick::launcher::LauncherSettings;

namespace {

struct Setup {
    Setup() { fuzzsupport::enterScratchFolder("settings"); }
};

// Every position of every named setting: its value name and option list.
struct Snapshot {
    std::vector<std::string> names;
    std::vector<game::OptionValueList> lists;
    bool operator==(const Snapshot& other) const { return names == other.names && lists == other.lists; }
};

std::vector<Snapshot> snapshot(const LauncherSettings& settings, const std::vector<std::string>& settingNames)
{
    std::vector<Snapshot> result;
    for (const std::string& name : settingNames) {
        Snapshot shot;
        if (const LauncherSetting* setting = settings.find(name)) {
            setting->forEachEntry([&shot](std::size_t, const std::string& value, const game::OptionValueList& list) {
                shot.names.push_back(value);
                shot.lists.push_back(list);
                return true;
            });
        }
        result.push_back(shot);
    }
    return result;
}

// A list that, once applied, must match: every option exists, none is named twice, and no
// text holds a NUL byte (a text option keeps only what comes before it).
bool mustMatchOnceApplied(const game::OptionValueList& list)
{
    GameOptionManager& options = GameOptionManager::getInstance();
    std::set<std::string> seen;
    for (const auto& entry : list) {
        if (options.getOption(entry.first) == nullptr || !seen.insert(entry.first).second ||
            entry.second.find('\0') != std::string::npos)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Setup setup;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    tarnwick::filesystem::FilePackageManager& files = tarnwick::filesystem::FilePackageManager::getInstance();
    files.removeAllPackages();
    files.addPackage(std::make_shared<fuzzsupport::MemoryPackage>(
                         std::map<std::string, std::string>{{LauncherSettings::configurationPath, bytes}}, ""),
                     1);
    GameOptionManager::destroyInstance();
    game::GameConfigs::destroyInstance();
    GameOptionManager& options = GameOptionManager::getInstance();
    options.load();

    // The settings the file defines: the groups of its top level.
    std::vector<std::string> settingNames;
    {
        tarnwick::editor::Parser parser(false, false);
        tarnwick::filesystem::createMemoryInputStream(bytes) >> parser;
        const tarnwick::editor::ParserGroup& root = parser.getRootGroup();
        for (int i = 0; i < root.getSubGroupCount(); ++i)
            settingNames.emplace_back(root.getSubGroupName(i));
    }

    LauncherSettings settings;
    settings.load();
    if (settings.size() != settingNames.size())
        __builtin_trap();
    const std::vector<Snapshot> first = snapshot(settings, settingNames);
    for (std::size_t s = 0; s < settingNames.size(); ++s) {
        const std::string& name = settingNames[s];
        const LauncherSetting* setting = settings.find(name);
        if (setting == nullptr)
            __builtin_trap();
        const std::vector<std::string> offered = settings.getValueNames(name);
        std::vector<std::string> expected;
        for (const std::string& value : first[s].names) {
            if (!value.empty())
                expected.push_back(value);
        }
        if (offered != expected)
            __builtin_trap();
        const std::string current = settings.getCurrentValue(name);
        if (!current.empty() && std::find(offered.begin(), offered.end(), current) == offered.end())
            __builtin_trap();
        setting->forEachEntry([&](std::size_t, const std::string& value, const game::OptionValueList& list) {
            if (value.empty())
                return true;
            settings.setCurrentValue(name, value);
            if (mustMatchOnceApplied(list) && !options.valuesMatch(list))
                __builtin_trap();
            if (settings.getCurrentValue(name).empty() && mustMatchOnceApplied(list))
                __builtin_trap();
            return true;
        });
    }

    settings.load(); // settings already present are kept as they are
    if (snapshot(settings, settingNames) != first)
        __builtin_trap();
    LauncherSettings again;
    again.load();
    if (again.size() != settings.size() || snapshot(again, settingNames) != first)
        __builtin_trap();

    GameOptionManager::destroyInstance();
    game::GameConfigs::destroyInstance();
    files.removeAllPackages();
    return 0;
}
