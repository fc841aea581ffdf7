// The launcher configuration as the dialogs use it: missing settings, option lists that name
// unknown or locked options or texts that do not convert, values that can never be recognised,
// positions that overwrite or leave holes, values without texts, keys never read; a mod's own
// copy, which is never read, and the mod's locks that the presets run into.
#include "check/Checks.h"

#include "check/Suggestion.h"

#include "filesystem/FileAccess.h"
#include "launcher/AdvancedDialogHandler.h"
#include "launcher/DialogTemplates.h"
#include "launcher/LaunchDialogHandler.h"
#include "launcher/LauncherSettings.h"
#include "mods/ModManager.h"
#include "options/GameOption.h"
#include "options/GameOptionManager.h"
#include "options/OptionDefinition.h"
#include "options/OptionFiles.h"
#include "parser/StringConversion.h"


namespace tarnwick::check {

namespace {

using editor::ParserGroup;
using launcher::LauncherSetting;

struct ShownSetting {
    const char* name;
    const char* dialog;
    bool comboBox;
};

// The settings that a control of either dialog shows: the handlers' own bindings whose control
// the dialog template has, with the kind the binding expects.
std::vector<ShownSetting> shownSettings()
{
    const auto shows = [](const launcher::DialogTemplate& dialog, const launcher::ControlBinding& binding) {
        const launcher::ControlTemplate* found = launcher::findControlTemplate(dialog, binding.control);
        const launcher::ControlKind expected = binding.kind == launcher::BindingKind::checkBox
                                                   ? launcher::ControlKind::autoCheckBox
                                                   : launcher::ControlKind::comboBox;
        return found != nullptr && found->kind == expected;
    };
    std::vector<ShownSetting> shown;
    const auto add = [&](const launcher::DialogTemplate& dialog, const std::vector<launcher::ControlBinding>& table,
                         const char* name) {
        for (const launcher::ControlBinding& binding : table) {
            // Only settings are checked; the resolution list shows options of its own.
            if (binding.setting != nullptr && shows(dialog, binding))
                shown.push_back({binding.setting, name, binding.kind != launcher::BindingKind::checkBox});
        }
    };
    add(launcher::launchDialogTemplate(), launcher::LaunchDialogHandler::bindingTable(), "launch");
    add(launcher::advancedDialogTemplate(), launcher::AdvancedDialogHandler::bindingTable(), "advanced");
    return shown;
}

// True when both texts give the option the same value, as valuesMatch compares.
bool sameValue(const game::OptionDefinition& row, const std::string& a, const std::string& b)
{
    const game::OptionType type = game::optionTypeOf(&row);
    return game::OptionValue::parse(type, a).matches(game::OptionValue::parse(type, b));
}

// True when every option value that list `earlier` asks for holds whenever `later` matches:
// then `earlier`, standing before `later`, is always recognised first.
bool alwaysMatchesWith(const game::OptionValueList& earlier, const game::OptionValueList& later)
{
    game::GameOptionManager& options = game::GameOptionManager::getInstance();
    for (const auto& [name, text] : earlier) {
        const int id = game::findOptionId(name);
        if (id < 0)
            return false; // never matches at all
        const game::OptionDefinition& row = *game::getOptionDefinition(id);
        bool implied = false;
        for (const auto& [laterName, laterText] : later) {
            if (laterName == name && sameValue(row, text, laterText))
                implied = true;
        }
        // A locked option keeps its value, so a pair that holds now always holds.
        const game::GameOption* option = options.getOption(id);
        if (!implied && option != nullptr && option->isReadOnly() && options.valuesMatch({{name, text}}))
            implied = true;
        if (!implied)
            return false;
    }
    return true;
}

// False when the list can never match: an unknown option, or one option asked for two values.
bool canMatch(const game::OptionValueList& list)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int id = game::findOptionId(list.getName(i));
        if (id < 0)
            return false;
        for (std::size_t j = i + 1; j < list.size(); ++j) {
            if (list.getName(j) == list.getName(i) &&
                !sameValue(*game::getOptionDefinition(id), list.getValue(i), list.getValue(j)))
                return false;
        }
    }
    return true;
}

std::string joinNames(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

// Every setting that a control shows is defined.
void checkShownSettingsPresent(const CheckContext& context, const CheckedFile& file,
                               const launcher::LauncherSettings& settings)
{
    // Settings of the file that no control shows may be misspellings of missing ones.
    std::vector<std::string> unshown;
    const ParserGroup& root = file.root();
    for (int s = 0; s < root.getSubGroupCount(); ++s) {
        const std::string name(root.getSubGroupName(s));
        bool isShown = false;
        for (const ShownSetting& shown : shownSettings())
            isShown = isShown || name == shown.name;
        if (!isShown)
            unshown.push_back(name);
    }
    for (const ShownSetting& shown : shownSettings()) {
        if (settings.find(shown.name) != nullptr)
            continue;
        const std::string nearest = nearestName(shown.name, unshown);
        context.findings->error(file.display, "", "missing-setting",
                                std::string("setting \"") + shown.name + "\" is missing: the " + shown.dialog +
                                    " dialog shows " + (shown.comboBox ? "an empty list" : "an unchecked box") +
                                    " and choosing in it changes nothing" +
                                    (nearest.empty() ? std::string("; add the setting to the file")
                                                     : "; the file has a setting \"" + nearest +
                                                           "\" that no dialog shows: did you mean \"" + shown.name +
                                                           "\"?"),
                                context.findings->lineOfGroup(file.display, nearest));
    }
}

// One key of a value's group: a position, or an option with the text choosing sets.
void checkValueEntry(const CheckContext& context, const CheckedFile& file, const std::string& where,
                     const std::string& key, const std::string& text, bool disabled)
{
    Findings& findings = *context.findings;
    if (key == "_POSITION") {
        int position = 0;
        if (!util::tryConvertFromString(text, position)) {
            findings.error(file.display, where, "bad-position",
                           "\"" + text + "\" is not an integer: the value is appended in name order; write a "
                           "whole number");
        }
        return;
    }
    const int id = game::findOptionId(key);
    if (id < 0) {
        findings.error(file.display, where, "unknown-option",
                       "no option is called \"" + key +
                           "\": choosing the value skips it, and the value is never shown as current" +
                           orFix(optionSuggestion(key), "velmora_check --list-options lists the options"));
        return;
    }
    const game::OptionType type = game::optionTypeOf(game::getOptionDefinition(id));
    if (!convertsForType(type, text, false)) {
        findings.error(file.display, where, "bad-value",
                       "\"" + text + "\" is not " + typePhrase(type) + ": choosing the value sets " +
                           game::OptionValue::parse(type, text).format() + "; write " + typePhrase(type));
        return;
    }
    game::GameOptionManager& options = game::GameOptionManager::getInstance();
    const game::GameOption* option = options.getOption(id);
    if (disabled || option == nullptr || !option->isReadOnly())
        return;
    if (options.valuesMatch({{key, text}})) {
        findings.warning(file.display, where, "locked-value",
                         "option " + key + " is locked to this value, so this entry changes nothing; remove it");
    } else {
        findings.error(file.display, where, "locked-value",
                       "option " + key +
                           " is locked (read-only) to another value: choosing the value cannot set it, and the "
                           "value is never shown as current; remove the entry or the lock");
    }
}

// Locks that the active mod's own locked file sets on options that the presets set: the cause
// comes first, at the mod's line, and the presets' locked-value findings follow from it.
void reportModLocks(const CheckContext& context, const CheckedFile& file, const launcher::LauncherSettings& settings)
{
    const std::string& mod = game::getModManager().getActiveModName();
    const std::string lockFile = context.displayName(game::lockedOptionsFile);
    const std::string modFolder = "mods/" + mod + "/";
    if (mod.empty() || lockFile.compare(0, modFolder.size(), modFolder) != 0)
        return;
    struct Use {
        int values = 0;
        int otherValues = 0;
    };
    std::map<std::string, Use> uses; // by locked option
    game::GameOptionManager& options = game::GameOptionManager::getInstance();
    const ParserGroup& root = file.root();
    for (int s = 0; s < root.getSubGroupCount(); ++s) {
        const LauncherSetting* loaded = settings.find(std::string(root.getSubGroupName(s)));
        if (loaded != nullptr && loaded->isLocked())
            continue; // shown disabled: nothing in it can be chosen
        const ParserGroup& setting = root.getSubGroup(s);
        for (int v = 0; v < setting.getSubGroupCount(); ++v) {
            const ParserGroup& value = setting.getSubGroup(v);
            for (int k = 0; k < value.getValueCount(); ++k) {
                const std::string key(value.getValueKey(k));
                const int id = game::findOptionId(key);
                const game::GameOption* option = id >= 0 ? options.getOption(id) : nullptr;
                if (option == nullptr || !option->isReadOnly())
                    continue;
                Use& use = uses[key];
                ++use.values;
                if (!options.valuesMatch({{key, value.getValue(key)}}))
                    ++use.otherValues;
            }
        }
    }
    for (const auto& [name, use] : uses) {
        const game::OptionDefinition& row = *game::getOptionDefinition(game::findOptionId(name));
        const std::string where = std::string(row.category) + "/" + name;
        const std::string presets = "the mod locks option " + name + "; in " + file.display +
                                    " (which a mod cannot change) " + std::to_string(use.values) +
                                    (use.values == 1 ? " value" : " values") + " of the presets set it";
        const int root = use.otherValues > 0
                             ? context.findings->error(lockFile, where, "locked-by-mod",
                                                       presets + ", " + std::to_string(use.otherValues) +
                                                           " to another value: those can never be chosen or shown "
                                                           "as current; remove the lock here if they should work")
                             : context.findings->warning(lockFile, where, "locked-by-mod",
                                                         presets + " to the locked value, so those entries change "
                                                                   "nothing; remove the lock here if players should "
                                                                   "choose it");
        context.findings->foldInto(root, Fold::lockedOption, mod + "\n" + name);
    }
}

// The keys of every value of one setting as the file has them.
void checkValueEntries(const CheckContext& context, const CheckedFile& file, const std::string& settingName,
                       const ParserGroup& setting, bool disabled)
{
    for (int v = 0; v < setting.getSubGroupCount(); ++v) {
        const std::string valuePath = settingName + "/" + std::string(setting.getSubGroupName(v));
        const ParserGroup& value = setting.getSubGroup(v);
        for (int k = 0; k < value.getValueCount(); ++k) {
            const std::string key(value.getValueKey(k));
            checkValueEntry(context, file, valuePath + "/" + key, key, value.getValue(key), disabled);
        }
    }
}

// Values of the file that a later value's position replaced, and holes in the positions.
void checkPositions(const CheckContext& context, const CheckedFile& file, const std::string& settingName,
                    const ParserGroup& setting, const LauncherSetting& loaded)
{
    std::set<std::string> kept;
    std::vector<std::size_t> holes;
    loaded.forEachEntry([&](std::size_t position, const std::string& name, const game::OptionValueList&) {
        if (name.empty())
            holes.push_back(position);
        else
            kept.insert(name);
        return true;
    });
    for (int v = 0; v < setting.getSubGroupCount(); ++v) {
        const std::string valueName(setting.getSubGroupName(v));
        if (kept.count(valueName) == 0) {
            context.findings->error(file.display, settingName + "/" + valueName, "position-overwrite",
                                    "another value's _POSITION takes this value's place, so it is never offered; "
                                    "give each value a _POSITION of its own");
        }
    }
    for (const std::size_t position : holes) {
        context.findings->warning(file.display, settingName, "position-hole",
                                  "no value has _POSITION " + std::to_string(position) +
                                      ": the positions leave a hole; number the values without gaps");
    }
}

// A value after one that always matches with it is never recognised.
void checkShadowedValues(const CheckContext& context, const CheckedFile& file, const std::string& settingName,
                         const LauncherSetting& loaded)
{
    // The named values in position order, gathered in one walk.
    std::vector<std::pair<const std::string*, const game::OptionValueList*>> values;
    loaded.forEachEntry([&values](std::size_t, const std::string& name, const game::OptionValueList& list) {
        if (!name.empty())
            values.emplace_back(&name, &list);
        return true;
    });
    for (std::size_t later = 0; later < values.size(); ++later) {
        if (!canMatch(*values[later].second))
            continue;
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            if (!alwaysMatchesWith(*values[earlier].second, *values[later].second))
                continue;
            context.findings->error(file.display, settingName + "/" + *values[later].first, "shadowed-value",
                                    "value \"" + *values[earlier].first +
                                        "\" comes first and matches whenever this one does, so this value is never "
                                        "shown as current; place this value before it");
            break;
        }
    }
}

// Values of the lists the dialogs show are looked up as texts of the Gui bank. Returns their
// names.
std::set<std::string> checkValueTexts(const CheckContext& context, const CheckedFile& file,
                                      const launcher::LauncherSettings& settings, const LocaleResult& locale)
{
    std::set<std::string> lookedUp;
    for (const ShownSetting& shown : shownSettings()) {
        if (!shown.comboBox)
            continue;
        for (const std::string& valueName : settings.getValueNames(shown.name)) {
            lookedUp.insert(valueName);
            std::vector<std::string> missing;
            std::vector<std::string> keysOfFirstMissing;
            for (const LanguageTexts& language : locale.languages) {
                if (language.guiKeys.count(valueName) != 0)
                    continue;
                if (missing.empty())
                    keysOfFirstMissing.assign(language.guiKeys.begin(), language.guiKeys.end());
                missing.push_back(language.id);
            }
            if (!missing.empty()) {
                context.findings->error(file.display, std::string(shown.name) + "/" + valueName, "missing-text",
                                        "no text in the Gui bank for " + joinNames(missing) +
                                            ": the value is not listed in that language" +
                                            orFix(suggestion(valueName, keysOfFirstMissing),
                                                  "add the key to a Gui file of each of them"));
            }
        }
    }
    return lookedUp;
}

} // namespace

std::set<std::string> checkLauncherSettings(const CheckContext& context, const LocaleResult& locale)
{
    const CheckedFile file = context.readVirtual(launcher::LauncherSettings::getConfigurationPath());
    if (!file.found) {
        std::string message = "the launcher configuration is missing: both dialogs show empty lists and "
                              "unchecked boxes";
        if (game::getModManager().getActiveModIndex() >= 0)
            message += "; while a mod is active only the loose file in the game directory is read, "
                       "not a copy inside the data packages: copy the file out of the packages into the game "
                       "directory's data/misc/";
        else
            message += "; restore data1.vdz to data4.vdz from the game's installation";
        context.findings->error(file.display, "", "missing-file", message);
        return {};
    }

    // A mod's own copy, when the launcher reads the game directory's file instead.
    const std::string ownCopy = launcher::LauncherSettings::configurationPath;
    if (context.insideModFolder() && launcher::LauncherSettings::getConfigurationPath() != ownCopy &&
        filesystem::platform::pathExists(ownCopy)) {
        context.findings->warning(context.displayDiskPath(ownCopy), "", "ignored-file",
                                  "the launcher never reads a mod's launcher_conf.txt: the dialogs' settings come "
                                  "from the game directory's data/misc/launcher_conf.txt, which a mod cannot change; "
                                  "delete this copy, and set the mod's defaults and locks in its "
                                  "data/misc/default_game_options.txt and data/misc/locked_game_options.txt instead");
    }

    // The launcher's own reading marks the keys it uses; the rest are reported.
    launcher::LauncherSettings settings;
    settings.loadFrom(file.root());
    context.reportUnreadKeys(file, ": only keys inside a value's group are option values; move it into one, or delete it");
    checkShownSettingsPresent(context, file, settings);
    reportModLocks(context, file, settings);

    const ParserGroup& root = file.root();
    for (int s = 0; s < root.getSubGroupCount(); ++s) {
        const std::string settingName(root.getSubGroupName(s));
        const LauncherSetting* loaded = settings.find(settingName);
        // A setting whose every option is locked is shown as a disabled control: nothing can be
        // chosen in it, so its values are neither locked-value nor shadowed-value findings.
        const bool disabled = loaded != nullptr && loaded->isLocked();
        checkValueEntries(context, file, settingName, root.getSubGroup(s), disabled);
        if (loaded == nullptr)
            continue;
        checkPositions(context, file, settingName, root.getSubGroup(s), *loaded);
        if (!disabled)
            checkShadowedValues(context, file, settingName, *loaded);
    }
    return checkValueTexts(context, file, settings, locale);
}

} // namespace tarnwick::check
