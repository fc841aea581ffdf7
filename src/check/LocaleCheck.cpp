// The texts in every language: the locale list and the bank configuration, every bank file,
// references that stay as written, the keys the launcher asks for, and keys that some
// languages have and others lack.
#include "check/Checks.h"

#include "check/LogCapture.h"
#include "filesystem/FileAccess.h"
#include "launcher/DialogTemplates.h"
#include "launcher/LaunchDialogHandler.h"
#include "locale/GameLocaleManager.h"
#include "locale/LocaleManager.h"
#include "parser/StringConversion.h"

namespace tarnwick::check {

namespace {

using editor::ParserGroup;

const char* const localeListPath = "data/locale/locales.txt";
const char* const bankConfigurationPath = "data/locale/configuration.txt";
const char* const launcherBanks[] = {"Gui", "Speech", "Subtitles"}; // by bank index
const char* const failedFile = "ERROR: Failed to load locale file ";

// The launcher's banks, all loaded in one language.
class LanguageProbe : public util::LocaleManager {
public:
    int getBankIndex(const char* bankName) override
    {
        const std::string name = bankName != nullptr ? bankName : "";
        if (name == launcherBanks[game::BANK_GUI])
            return game::BANK_GUI;
        if (name == launcherBanks[game::BANK_SPEECH])
            return game::BANK_SPEECH;
        if (name == launcherBanks[game::BANK_SUBTITLES])
            return game::BANK_SUBTITLES;
        return -1;
    }
};

// A bank-configuration line with "$$" replaced by the locale id, as the loader replaces it.
std::string substituteLocaleId(std::string line, const std::string& id)
{
    for (std::size_t i = 0; id.size() == 2 && i + 1 < line.size(); ++i) {
        if (line[i] == '$' && line[i + 1] == '$') {
            line[i] = id[0];
            line[i + 1] = id[1];
        }
    }
    return line;
}

// The keys every language's Gui bank needs: the window caption and the captions of the
// dialogs' controls, of the launch dialog's optional controls only where it offers them.
std::set<std::string> launcherKeys()
{
    const auto isFile = [](const std::string& path) {
        return filesystem::platform::pathExists(path) && !filesystem::platform::isDirectory(path);
    };
    std::set<std::string> keys{"launcher_window_caption"};
    for (const launcher::DialogTemplate* dialog : launcher::templates()) {
        for (const launcher::ControlTemplate& control : dialog->controls) {
            if (dialog->id == launcher::launchDialogTemplateId &&
                !launcher::LaunchDialogHandler::isControlOffered(control.id, isFile))
                continue;
            if (control.text != nullptr && *control.text != '\0')
                keys.insert(control.text);
        }
    }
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

LocaleResult checkLocale(const CheckContext& context)
{
    Findings& findings = *context.findings;
    LocaleResult result;

    // The languages: the valid entries of "Ids" before the first bad one, as the loader takes them.
    const CheckedFile list = context.readVirtual(localeListPath);
    std::vector<int> indices;
    if (!list.found) {
        findings.error(list.display, "", "missing-file",
                       "the locale list is missing: no language is defined and every text is missing" +
                           context.missingFileHint());
    }
    const ParserGroup& ids = list.root().getSubGroup("Ids");
    for (int k = 0; k < ids.getValueCount(); ++k) {
        const std::string key(ids.getValueKey(k));
        const std::string& id = ids.getValue(key);
        int index = -1;
        if (!util::tryConvertFromString(key, index) || index < 0 || index > 15) {
            findings.error(list.display, "Ids/" + key, "bad-locale-index",
                           "\"" + key + "\" is not a language index from 0 to 15: the list is read no further");
            break;
        }
        if (id.size() != 2) {
            findings.error(list.display, "Ids/" + key, "bad-locale-id",
                           "\"" + id + "\" is not a two-character language id: the list is read no further");
            break;
        }
        indices.push_back(index);
    }

    const CheckedFile configuration = context.readVirtual(bankConfigurationPath);
    result.configurationDisplay = configuration.display;
    if (!configuration.found) {
        findings.error(configuration.display, "", "missing-file",
                       "the bank configuration is missing: the launcher has no texts" + context.missingFileHint());
    } else {
        for (const char* bank : launcherBanks) {
            if (!hasSubGroup(configuration.root(), bank))
                findings.error(configuration.display, "", "missing-bank",
                               std::string("no group \"") + bank + "\": that bank has no texts");
        }
    }

    for (int index : indices) {
        LanguageProbe probe;
        std::vector<std::string> log;
        {
            LogCapture capture(1);
            probe.loadInitFile(localeListPath);
            probe.setBank(game::BANK_GUI, index, launcherBanks[game::BANK_GUI]);
            probe.setBank(game::BANK_SUBTITLES, index, launcherBanks[game::BANK_SUBTITLES]);
            probe.setBank(game::BANK_SPEECH, index, launcherBanks[game::BANK_SPEECH]);
            probe.loadResources();
            log = capture.finish();
        }
        const std::string id = probe.getLocale(index).id;
        std::set<std::string> missingFiles;
        for (const std::string& line : log) {
            if (line.compare(0, std::string(failedFile).size(), failedFile) == 0)
                missingFiles.insert(line.substr(std::string(failedFile).size()));
        }

        LanguageTexts language;
        language.index = index;
        language.id = id;
        for (int bank = 0; bank < 3; ++bank) {
            const std::string bankName = launcherBanks[bank];
            KeyOrigins origins;
            const ParserGroup& files = configuration.root().getSubGroup(bankName);
            for (int l = 0; l < files.getLineCount(); ++l) {
                const std::string line(files.getLine(l));
                const std::string path = substituteLocaleId(line, id);
                if (missingFiles.count(path) != 0) {
                    const bool perLanguage = line.find("$$") != std::string::npos;
                    findings.error(configuration.display, bankName, "missing-bank-file",
                                   "\"" + path + "\"" + (perLanguage ? " (language " + id + ")" : std::string()) +
                                       " does not exist or is empty");
                    result.incompleteBanks.insert(bankName + "/" + id);
                    continue;
                }
                const CheckedFile bankFile = context.readVirtual(path);
                const ParserGroup& root = bankFile.root();
                for (int k = 0; k < root.getValueCount(); ++k)
                    origins[std::string(root.getValueKey(k))] = line;
                for (int g = 0; g < root.getSubGroupCount(); ++g)
                    origins[std::string(root.getSubGroupName(g))] = line;
            }
            util::LocaleResource* resource = probe.getResource(bank);
            KeyOrigins& keys = result.bankKeys[bankName][id];
            if (resource == nullptr)
                continue;
            for (const std::string& key : resource->getKeys()) {
                const auto origin = origins.find(key);
                keys[key] = origin != origins.end() ? origin->second : std::string();
                if (bank == game::BANK_GUI)
                    language.guiKeys.insert(key);
            }
        }
        result.languages.push_back(language);

        // References left in the texts after the loader's reference pass.
        const Locator locator{context, result};
        for (int bank = 0; bank < 3; ++bank) {
            util::LocaleResource* resource = probe.getResource(bank);
            if (resource == nullptr)
                continue;
            for (const std::string& key : resource->getKeys()) {
                const std::string text = resource->get(key.c_str());
                const auto [file, where] = locator.locate(launcherBanks[bank], id, key);
                for (std::size_t at = text.find("$("); at != std::string::npos; at = text.find("$(", at + 2)) {
                    const std::size_t end = text.find(')', at + 2);
                    if (end == std::string::npos) {
                        findings.error(file, where, "unterminated-reference",
                                       "\"$(\" without \")\" in language " + id + ": the rest of the text is "
                                       "shown as written");
                        break;
                    }
                    const std::string name = text.substr(at + 2, end - at - 2);
                    bool defined = false;
                    for (int other = 0; other < 3; ++other)
                        defined = defined || probe.hasText(other, name.c_str());
                    findings.error(file, where, "unresolved-reference",
                                   "\"$(" + name + ")\" stays as written in language " + id + ": " +
                                       (defined ? std::string("it is not replaced where it stands")
                                                : "no bank defines \"" + name + "\""));
                }
            }
        }
    }

    // The keys the launcher itself asks for.
    const Locator locator{context, result};
    for (const std::string& key : launcherKeys()) {
        for (const LanguageTexts& language : result.languages) {
            if (language.guiKeys.count(key) != 0)
                continue;
            const auto [file, where] = locator.locate(launcherBanks[game::BANK_GUI], language.id, key);
            findings.error(file, where, "missing-launcher-text",
                           "the launcher needs key \"" + key + "\" in the Gui bank, and language " + language.id +
                               " lacks it: the launcher shows the key or \"(LOCALIZATION MISSING)\" instead");
        }
    }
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
                                          "bank " + bank + " has this key in " + joinIds(ids) + " but not in " + id);
            }
        }
    }
}

} // namespace tarnwick::check
