// The launcher's access to its GUI texts: the lookup in the GUI bank of the game's locale
// manager (created by the first lookup) and whether the bank holds a key.
#pragma once

#include <string>
#include <vector>

namespace tarnwick::launcher {

// The marker a lookup of a missing key gives.
constexpr const char* localizationMissing = "(LOCALIZATION MISSING)";

// The keys whose texts the launcher replaces by English ones when the GUI bank lacks them
// (the locked hint, the error messages, the defaults question, the mod list's first entry,
// the usage box, the line about mods installed the wrong way): a game may leave them out.
constexpr const char* keysWithEnglishFallback[] = {
    "launcher_hint_locked", "launcher_error_start_failed", "launcher_error_save_failed",
    "launcher_error_path_too_long", "launcher_error_mod_folder", "launcher_confirm_defaults",
    "launcher_no_mod", "launcher_usage",
    "launcher_mods_nested", "launcher_mods_archive", "launcher_mods_no_description", "launcher_mods_see_log",
    "launcher_mods_one_more", "launcher_mods_more", "launcher_hint_locked_one", "launcher_hint_locked_many",
};

// The GUI text of key; "(LOCALIZATION MISSING)" (and the lookup's log line) when the GUI bank
// lacks it.
std::string getGuiText(const std::string& key);
// True when the GUI bank is loaded and holds key; logs nothing.
bool hasGuiText(const std::string& key);
// The GUI text of key when the GUI bank holds it, otherwise fallback (nothing logged).
std::string getGuiTextOr(const std::string& key, const std::string& fallback);

// The tooltip of a locked control: "launcher_hint_locked", in English without the key.
std::string lockedHintText();
// A dialog's hint line, naming its locked controls (names: their labels, in the dialog's
// order): for one name "launcher_hint_locked_one" with "<name>" replaced by it; for more,
// "launcher_hint_locked_many" with "<names>" replaced by every name but the last, joined by
// ", ", and "<last>" by the last name. In English without the key; without names, the
// tooltip's text.
std::string lockedLineText(const std::vector<std::string>& names);
// The question asked before the default settings replace the player's own:
// "launcher_confirm_defaults", in English without the key.
std::string confirmDefaultsText();
// The warning shown when the option file could not be written before the game starts:
// "launcher_error_save_failed" (in English without the key) with "<path>" replaced by path; when
// the option manager's last save failed because that path is too long for the system,
// "launcher_error_path_too_long" the same way.
std::string saveFailedText(const std::string& path);
// The warning shown when the active mod's folder could not be entered, so that the game starts
// without the mod: "launcher_error_mod_folder" (in English without the key) with "<path>"
// replaced by folder.
std::string modFolderFailedText(const std::string& folder);

} // namespace tarnwick::launcher
