// The texts in every language: the locale list and the bank configuration, every bank file,
// references that stay as written, the keys the launcher asks for, and keys that some
// languages have and others lack.
#include "check/Checks.h"

#include "filesystem/FileAccess.h"
#include "launcher/DialogTemplates.h"
#include "launcher/GuiText.h"
#include "launcher/LaunchDialogHandler.h"
#include "locale/GameLocaleManager.h"
#include "locale/LocaleManager.h"
#include "parser/StringConversion.h"

#include <algorithm>
#include <filesystem>
#include <iterator>

namespace tarnwick::check {

namespace {

using editor::ParserGroup;

const char* const localeListPath = "data/locale/locales.txt";
const char* const bankConfigurationPath = "data/locale/configuration.txt";

// The launcher's banks (Gui, Speech, Subtitles), all loaded in one language.
class LanguageProbe : public util::LocaleManager {
public:
    int getBankIndex(const char* bankName) override { return game::GameLocaleManager::bankIndexOf(bankName); }
};

std::string bankName(int bank)
{
    return game::GameLocaleManager::bankNameOf(bank);
}

// A bank-configuration line with "$$" replaced by the locale id, as the loader replaces it.
std::string substituteLocaleId(const std::string& line, const std::string& id)
{
    return util::LocaleManager::substituteLocaleId(line, id.c_str());
}

// Keys the launcher asks for that have an English text of their own when a language lacks
// them (the locked hint is also the text of both dialogs' hint line).
bool hasEnglishFallback(const std::string& key)
{
    for (const char* fallbackKey : launcher::keysWithEnglishFallback) {
        if (key == fallbackKey)
            return true;
    }
    return false;
}

// The keys every language's Gui bank needs: the window caption and the captions of the
// dialogs' controls, of the launch dialog's optional controls only where it offers them. With
// onlyOffered false: every key the launcher asks for in any game, those with an English
// fallback included.
std::set<std::string> launcherKeys(bool onlyOffered = true)
{
    const auto isFile = [](const std::string& path) {
        return filesystem::platform::pathExists(path) && !filesystem::platform::isDirectory(path);
    };
    std::set<std::string> keys{"launcher_window_caption"};
    for (const launcher::DialogTemplate* dialog : launcher::templates()) {
        for (const launcher::ControlTemplate& control : dialog->controls) {
            if (onlyOffered && dialog->id == launcher::launchDialogTemplateId &&
                !launcher::LaunchDialogHandler::isControlOffered(control.id, isFile))
                continue;
            if (control.text != nullptr && *control.text != '\0' && !(onlyOffered && hasEnglishFallback(control.text)))
                keys.insert(control.text);
        }
    }
    if (!onlyOffered)
        keys.insert(std::begin(launcher::keysWithEnglishFallback), std::end(launcher::keysWithEnglishFallback));
    return keys;
}

bool hasSubGroup(const ParserGroup& group, const std::string& name)
{
    for (int i = 0; i < group.getSubGroupCount(); ++i) {
        if (group.getSubGroupName(i) == name)
            return true;
    }
    return false;
}

// Where findings about key of bank in language id point: the file of that language that the
// key's configuration line names (taken from any language that has the key), else the bank's
// group in the configuration.
struct Locator {
    const CheckContext& context;
    const LocaleResult& result;

    std::pair<std::string, std::string> locate(const std::string& bank, const std::string& id,
                                               const std::string& key) const
    {
        const auto languages = result.bankKeys.find(bank);
        if (languages != result.bankKeys.end()) {
            const auto own = languages->second.find(id);
            if (own != languages->second.end()) {
                const auto origin = own->second.find(key);
                if (origin != own->second.end() && !origin->second.empty())
                    return {context.displayName(substituteLocaleId(origin->second, id)), key};
            }
            for (const auto& [otherId, origins] : languages->second) {
                const auto origin = origins.find(key);
                if (origin != origins.end() && origin->second.find("$$") != std::string::npos)
                    return {context.displayName(substituteLocaleId(origin->second, id)), key};
            }
        }
        return {result.configurationDisplay, bank};
    }
};

std::string joinIds(const std::vector<std::string>& ids)
{
    std::string text;
    for (const std::string& id : ids)
        text += (text.empty() ? "" : ", ") + id;
    return text;
}

} // namespace

namespace {

// The languages: the valid entries of "Ids" before the first bad one, as the loader takes them.
std::vector<int> readLanguageList(const CheckContext& context)
{
    Findings& findings = *context.findings;
    const CheckedFile list = context.readVirtual(localeListPath);
    std::vector<int> indices;
    if (!list.found) {
        findings.error(list.display, "", "missing-file",
                       "the locale list is missing: no language is defined and every text is missing" +
                           context.missingFileHint() + "; restore data1.vdz to data4.vdz from the game's installation");
    }
    const ParserGroup& ids = list.root().getSubGroup("Ids");
    for (int k = 0; k < ids.getValueCount(); ++k) {
        const std::string key(ids.getValueKey(k));
        const std::string& id = ids.getValue(key);
        int index = -1;
        if (!util::tryConvertFromString(key, index) || index < 0 || index > 15) {
            findings.error(list.display, "Ids/" + key, "bad-locale-index",
                           "\"" + key + "\" is not a language index from 0 to 15: the list is read no further; number the "
                           "languages from 0");
            break;
        }
        if (id.size() != 2) {
            findings.error(list.display, "Ids/" + key, "bad-locale-id",
                           "\"" + id + "\" is not a two-character language id: the list is read no further; use a "
                           "two-letter id such as en");
            break;
        }
        indices.push_back(index);
    }
    return indices;
}

// The bank configuration: present, with a group for each of the launcher's banks.
CheckedFile readBankConfiguration(const CheckContext& context)
{
    Findings& findings = *context.findings;
    CheckedFile configuration = context.readVirtual(bankConfigurationPath);
    if (!configuration.found) {
        findings.error(configuration.display, "", "missing-file",
                       "the bank configuration is missing: the launcher has no texts" + context.missingFileHint() +
                           "; restore data1.vdz to data4.vdz from the game's installation");
        return configuration;
    }
    for (int bank = 0; bank < game::GameLocaleManager::bankCount; ++bank) {
        if (!hasSubGroup(configuration.root(), bankName(bank)))
            findings.error(configuration.display, "", "missing-bank",
                           "no group \"" + bankName(bank) + "\": that bank has no texts; add the group with the "
                           "lines of its files, as the game's configuration.txt has it");
    }
    return configuration;
}

// Loads every bank in the language of index, as the launcher's locale manager loads them.
void loadLanguage(LanguageProbe& probe, int index)
{
    probe.loadInitFile(localeListPath);
    probe.setBank(game::BANK_GUI, index, bankName(game::BANK_GUI).c_str());
    probe.setBank(game::BANK_SUBTITLES, index, bankName(game::BANK_SUBTITLES).c_str());
    probe.setBank(game::BANK_SPEECH, index, bankName(game::BANK_SPEECH).c_str());
    probe.loadResources();
}

// The keys of each bank in the loaded language and the configuration line of the file that
// defines each; bank files that the loader could not load are reported.
LanguageTexts collectKeys(const CheckContext& context, const CheckedFile& configuration, LanguageProbe& probe,
                          int index, LocaleResult& result)
{
    const std::string id = probe.getLocale(index).id;
    const std::vector<std::string>& unloaded = probe.getUnloadedFiles();
    const std::set<std::string> missingFiles(unloaded.begin(), unloaded.end());

    LanguageTexts language;
    language.index = index;
    language.id = id;
    for (int bank = 0; bank < game::GameLocaleManager::bankCount; ++bank) {
        const std::string name = bankName(bank);
        KeyOrigins origins;
        const ParserGroup& files = configuration.root().getSubGroup(name);
        for (int l = 0; l < files.getLineCount(); ++l) {
            const std::string line(files.getLine(l));
            const std::string path = substituteLocaleId(line, id);
            if (missingFiles.count(path) != 0) {
                const bool perLanguage = line.find("$$") != std::string::npos;
                context.findings->error(configuration.display, name, "missing-bank-file",
                                        "\"" + path + "\"" +
                                            (perLanguage ? " (language " + id + ")" : std::string()) +
                                            " does not exist or is empty: its texts are missing; add the file, "
                                            "or remove the line",
                                        context.findings->freeLineOf(configuration.display, name, line));
                result.incompleteBanks.insert(name + "/" + id);
                continue;
            }
            const CheckedFile bankFile = context.readVirtual(path, bank == game::BANK_GUI);
            const ParserGroup& root = bankFile.root();
            for (int k = 0; k < root.getValueCount(); ++k)
                origins[std::string(root.getValueKey(k))] = line;
            for (int g = 0; g < root.getSubGroupCount(); ++g)
                origins[std::string(root.getSubGroupName(g))] = line;
        }
        util::LocaleResource* resource = probe.getResource(bank);
        KeyOrigins& keys = result.bankKeys[name][id];
        if (resource == nullptr)
            continue;
        for (const std::string& key : resource->getKeys()) {
            const auto origin = origins.find(key);
            keys[key] = origin != origins.end() ? origin->second : std::string();
            if (bank == game::BANK_GUI)
                language.guiKeys.insert(key);
        }
    }
    return language;
}

// References left in the texts of one language after the loader's reference pass.
void checkReferences(const CheckContext& context, LanguageProbe& probe, const std::string& id,
                     const LocaleResult& result)
{
    const Locator locator{context, result};
    std::vector<std::string> allKeys; // of every bank, for suggestions
    for (int bank = 0; bank < game::GameLocaleManager::bankCount; ++bank) {
        if (util::LocaleResource* resource = probe.getResource(bank)) {
            for (const std::string& key : resource->getKeys())
                allKeys.push_back(key);
        }
    }
    for (int bank = 0; bank < game::GameLocaleManager::bankCount; ++bank) {
        util::LocaleResource* resource = probe.getResource(bank);
        if (resource == nullptr)
            continue;
        for (const std::string& key : resource->getKeys()) {
            const std::string text = resource->get(key.c_str());
            const auto [file, where] = locator.locate(bankName(bank), id, key);
            for (std::size_t at = text.find("$("); at != std::string::npos; at = text.find("$(", at + 2)) {
                const std::size_t end = text.find(')', at + 2);
                if (end == std::string::npos) {
                    context.findings->error(file, where, "unterminated-reference",
                                            "\"$(\" without \")\" in language " + id +
                                                ": the rest of the text is shown as written; add the \")\"");
                    break;
                }
                const std::string name = text.substr(at + 2, end - at - 2);
                bool defined = false;
                for (int other = 0; other < game::GameLocaleManager::bankCount; ++other)
                    defined = defined || probe.hasText(other, name.c_str());
                context.findings->error(file, where, "unresolved-reference",
                                        "\"$(" + name + ")\" stays as written in language " + id + ": " +
                                            (defined ? std::string("it is not replaced where it stands; write the text out here")
                                                     : "no bank defines \"" + name + "\"" +
                                                           orFix(suggestion(name, allKeys), "define the key in a bank")));
            }
        }
    }
}

// The keys of a language that the launcher never asks for itself (in any game): one of them
// may be a misspelling of a key it needs.
std::vector<std::string> unneededKeys(const std::set<std::string>& keys)
{
    const std::set<std::string> needed = launcherKeys(false);
    std::vector<std::string> unneeded;
    for (const std::string& key : keys) {
        if (needed.count(key) == 0)
            unneeded.push_back(key);
    }
    return unneeded;
}

// The keys the launcher itself asks for, in every language.
void checkLauncherTexts(const CheckContext& context, const LocaleResult& result)
{
    const Locator locator{context, result};
    for (const std::string& key : launcherKeys()) {
        for (const LanguageTexts& language : result.languages) {
            if (language.guiKeys.count(key) != 0)
                continue;
            const auto [file, where] = locator.locate(bankName(game::BANK_GUI), language.id, key);
            context.findings->error(file, where, "missing-launcher-text",
                                    "the launcher needs key \"" + key + "\" in the Gui bank, and language " +
                                        language.id +
                                        " lacks it: the launcher shows the key or \"(LOCALIZATION MISSING)\" "
                                        "instead" +
                                        orFix(suggestion(key, unneededKeys(language.guiKeys)),
                                              "add the key to a Gui file of that language"));
        }
    }
}

// Text files below a mod's data/locale/ that no line of the bank configuration names in any
// language: the loader never opens them. Run inside the mod's folder.
void checkUnlistedTexts(const CheckContext& context, const CheckedFile& configuration, const LocaleResult& result)
{
    std::set<std::string> listed{lowerCase(localeListPath), lowerCase(bankConfigurationPath)};
    for (int bank = 0; bank < game::GameLocaleManager::bankCount; ++bank) {
        const ParserGroup& files = configuration.root().getSubGroup(bankName(bank));
        for (int l = 0; l < files.getLineCount(); ++l) {
            for (const LanguageTexts& language : result.languages)
                listed.insert(lowerCase(substituteLocaleId(std::string(files.getLine(l)), language.id)));
        }
    }
    std::error_code error;
    std::vector<std::string> unlisted;
    for (std::filesystem::recursive_directory_iterator it("data/locale", error), end; !error && it != end;
         it.increment(error)) {
        const std::string path = it->path().generic_string();
        const std::string lowered = lowerCase(path);
        if (!it->is_regular_file(error) || lowered.size() < 4 || lowered.compare(lowered.size() - 4, 4, ".txt") != 0)
            continue;
        if (listed.count(lowered) == 0)
            unlisted.push_back(path);
    }
    std::sort(unlisted.begin(), unlisted.end());
    const bool ownConfiguration = configuration.display.compare(0, 5, "mods/") == 0;
    for (const std::string& path : unlisted) {
        // The line that names the file in every language: its language folder becomes "$$".
        std::string line = path;
        const std::size_t last = path.rfind('/');
        const std::size_t before = path.rfind('/', last - 1);
        const std::string folder = path.substr(before + 1, last - before - 1);
        for (const LanguageTexts& language : result.languages) {
            if (lowerCase(folder) == lowerCase(language.id))
                line = path.substr(0, before + 1) + "$$" + path.substr(last);
        }
        context.findings->warning(context.displayDiskPath(path), "", "ignored-file",
                                  "no bank of " + configuration.display +
                                      " lists this file, so the launcher never loads its texts: " +
                                      (ownConfiguration ? std::string("add")
                                                        : std::string("copy the game's data/locale/configuration.txt "
                                                                      "into the mod's folder and add")) +
                                      " the line \"" + line + "\" to the bank of these texts (Gui for the "
                                      "launcher's own)");
    }
}

} // namespace

LocaleResult checkLocale(const CheckContext& context)
{
    LocaleResult result;
    const std::vector<int> indices = readLanguageList(context);
    const CheckedFile configuration = readBankConfiguration(context);
    result.configurationDisplay = configuration.display;
    for (int index : indices) {
        LanguageProbe probe;
        loadLanguage(probe, index);
        result.languages.push_back(collectKeys(context, configuration, probe, index, result));
        checkReferences(context, probe, result.languages.back().id, result);
    }
    checkLauncherTexts(context, result);
    if (context.insideModFolder() && configuration.found)
        checkUnlistedTexts(context, configuration, result);
    return result;
}

void checkTranslations(const CheckContext& context, const LocaleResult& locale,
                       const std::set<std::string>& alreadyReported)
{
    const std::set<std::string> required = launcherKeys();
    const Locator locator{context, locale};
    for (const auto& [bank, languages] : locale.bankKeys) {
        std::map<std::string, std::vector<std::string>> having; // key -> languages that have it
        for (const auto& [id, keys] : languages) {
            for (const auto& entry : keys)
                having[entry.first].push_back(id);
        }
        for (const auto& [key, ids] : having) {
            if (ids.size() == languages.size() || alreadyReported.count(key) != 0 || required.count(key) != 0)
                continue;
            for (const auto& [id, keys] : languages) {
                if (keys.count(key) != 0 || locale.incompleteBanks.count(bank + "/" + id) != 0)
                    continue;
                const auto [file, where] = locator.locate(bank, id, key);
                context.findings->warning(file, where, "missing-translation",
                                          "bank " + bank + " has this key in " + joinIds(ids) + " but not in " + id +
                                              ": add it to a file of that language's bank");
            }
        }
    }
}

} // namespace tarnwick::check
