// The launcher's preset store: implements LauncherSettings.h.
#include "launcher/LauncherSettings.h"

#include "filesystem/FilePackageManager.h"
#include "filesystem/TextFileLimit.h"
#include "mods/ModManager.h"
#include "options/GameOptionManager.h"
#include "parser/Parser.h"
#include "parser/StringConversion.h"
#include "support/Logger.h"

namespace tarnwick::launcher {

void LauncherSetting::addValue(const std::string& name, const game::OptionValueList& list, int position)
{
    if (position > maxPosition) {
        // A position this far out would make the lists grow by that many holes.
        util::Logger::getInstance().warning("LauncherSetting::addValue - Position out of range, value appended.");
        util::Logger::getInstance().debug(name);
        position = -1;
    }
    if (position < 0) {
        names.push_back(name);
        lists.push_back(list);
        return;
    }
    const auto index = static_cast<std::size_t>(position);
    if (index >= names.size()) {
        names.resize(index + 1);
        lists.resize(index + 1);
    }
    names[index] = name;
    lists[index] = list;
}

std::vector<std::string> LauncherSetting::getValueNames() const
{
    std::vector<std::string> result;
    for (const std::string& name : names) {
        if (!name.empty())
            result.push_back(name);
    }
    return result;
}

std::string LauncherSetting::getCurrentValue() const
{
    game::GameOptionManager& options = game::GameOptionManager::getInstance();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!names[i].empty() && options.valuesMatch(lists[i]))
            return names[i];
    }
    return std::string();
}

void LauncherSetting::setCurrentValue(const std::string& name) const
{
    game::GameOptionManager& options = game::GameOptionManager::getInstance();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name)
            options.applyValues(lists[i]);
    }
}

void LauncherSettings::load()
{
    std::string path = configurationPath;
    if (game::getModManager().getActiveModIndex() >= 0)
        path = "..\\..\\" + path;

    editor::Parser parser(true, true);
    filesystem::limitTextFileSize(filesystem::FilePackageManager::getInstance().getFile(path), path) >> parser;

    const editor::ParserGroup& root = parser.getRootGroup();
    for (int s = 0; s < root.getSubGroupCount(); ++s) {
        const std::string settingName(root.getSubGroupName(s));
        const editor::ParserGroup& settingGroup = root.getSubGroup(s);
        LauncherSetting setting;
        for (int v = 0; v < settingGroup.getSubGroupCount(); ++v) {
            const std::string valueName(settingGroup.getSubGroupName(v));
            const editor::ParserGroup& valueGroup = settingGroup.getSubGroup(v);
            game::OptionValueList list;
            int position = -1;
            for (int k = 0; k < valueGroup.getValueCount(); ++k) {
                const std::string key(valueGroup.getValueKey(k));
                const std::string& text = valueGroup.getValue(key);
                if (key == "_POSITION")
                    position = util::convertFromString(text, -1);
                else
                    list.add(key, text);
            }
            setting.addValue(valueName, list, position);
        }
        settings.emplace(settingName, std::move(setting));
    }
}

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

} // namespace tarnwick::launcher
