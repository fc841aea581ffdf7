// The checks of one run of the checker, each over one kind of file the launcher reads.
#pragma once

#include "check/CheckContext.h"
#include "options/OptionValue.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace tarnwick::check {

// The texts of one language as the launcher would load them with every bank in it.
struct LanguageTexts {
    int index = 0;
    std::string id;
    std::set<std::string> guiKeys;
};

// Where each key of a bank is defined in one language: key -> bank-configuration line (with
// "$$" still in it) of the last file that defines it.
using KeyOrigins = std::map<std::string, std::string>;

struct LocaleResult {
    std::vector<LanguageTexts> languages;
    // Per bank name, per language id, the keys and where they come from.
    std::map<std::string, std::map<std::string, KeyOrigins>> bankKeys;
    std::string configurationDisplay; // display name of data/locale/configuration.txt
    // "bank/id" of the banks that a missing file left incomplete in that language.
    std::set<std::string> incompleteBanks;
};

// How findings name a type: "a bool (0 or 1)", "an integer", "a number", "a text".
std::string typePhrase(game::OptionType type);
// True when text is a value of the type (OptionValue::converts); allowFloatSuffix also accepts
// a float text with a trailing "f", which the option files' lenient reading ignores.
bool convertsForType(game::OptionType type, const std::string& text, bool allowFloatSuffix);

// "; did you mean \"<name>\"?" for the option name nearest to name, or the empty text.
std::string optionSuggestion(const std::string& name);
// "; did you mean \"<name>\"?" for the nearest of known, or the empty text.
std::string suggestion(const std::string& name, const std::vector<std::string>& known);
// text with A to Z made lower case, as file names are compared where letter case does not count.
std::string lowerCase(std::string text);
// The suggestion when there is one, else "; " + fix: what ends a finding's message.
std::string orFix(const std::string& suggestion, const std::string& fix);

// Mods below "mods" and "mods/active.txt". Run in the game directory.
void checkMods(const CheckContext& context);
// The data packages "data1.vdz" to "data4.vdz": opened, undamaged, no member names that
// differ only in letter case. An archive that exists but did not open as the launcher mounted
// it is reported as unreadable.
void checkPackages(const CheckContext& context);
// Packages (".vdz") in the current directory, a mod's folder, and below it: never opened.
void checkModPackages(const CheckContext& context);
// The four option files as the option manager reads them in the current directory.
void checkOptionFiles(const CheckContext& context);
// The locale list, the bank configuration, every bank file in every language, references and
// the keys the launcher asks for.
LocaleResult checkLocale(const CheckContext& context);
// The launcher configuration as the dialogs use it, with the options now loaded. Returns the
// value names that the dialogs look up as texts.
std::set<std::string> checkLauncherSettings(const CheckContext& context, const LocaleResult& locale);
// Keys that some languages of a bank have and others lack (skipping those in alreadyReported).
void checkTranslations(const CheckContext& context, const LocaleResult& locale,
                       const std::set<std::string>& alreadyReported);

} // namespace tarnwick::check
