// The launcher's access to its GUI texts: implements GuiText.h over the game's locale manager.
#include "launcher/GuiText.h"

#include "locale/GameLocaleManager.h"
#include "options/GameOptionManager.h"

namespace tarnwick::launcher {

// Hands key to the locale manager's lookup and turns a null result into the localizationMissing
// marker, so callers always get a printable string.
std::string getGuiText(const std::string& key)
{
    const char* text = game::getGuiText(key.c_str());
    return text != nullptr ? std::string(text) : std::string(localizationMissing);
}

bool hasGuiText(const std::string& key)
{
    // Asks the GUI bank directly instead of looking the text up, which keeps a missing key from
    // going through getGuiText's missing-key path.
    return game::getLocaleManager()->hasText(game::BANK_GUI, key.c_str());
}

std::string getGuiTextOr(const std::string& key, const std::string& fallback)
{
    // Checking first means a missing key yields fallback rather than "(LOCALIZATION MISSING)".
    return hasGuiText(key) ? getGuiText(key) : fallback;
}

std::string lockedHintText()
{
    return getGuiTextOr("launcher_hint_locked", "This setting is fixed by the game or the active mod.");
}

namespace {

// text with the first marker replaced by value; unchanged when it lacks the marker.
std::string replaceMarker(std::string text, const std::string& marker, const std::string& value)
{
    // Only the first occurrence is replaced, so a translation repeating the marker keeps its later
    // copies.
    const std::size_t at = text.find(marker);
    if (at != std::string::npos)
        text.replace(at, marker.size(), value);
    return text;
}

} // namespace

std::string lockedLineText(const std::vector<std::string>& names)
{
    if (names.empty())
        return lockedHintText();
    if (names.size() == 1)
        return replaceMarker(getGuiTextOr("launcher_hint_locked_one", "<name> is fixed by the game or the active mod."),
                             "<name>", names.front());
    // For {"A", "B", "C"} the loop runs only for i = 1, giving leading "A, B" and last "C": "A, B
    // and C are fixed…". With two names the loop never runs and leading is just the first name.
    std::string leading = names.front();
    for (std::size_t i = 1; i + 1 < names.size(); ++i)
        leading += ", " + names[i];
    const std::string text =
        getGuiTextOr("launcher_hint_locked_many", "<names> and <last> are fixed by the game or the active mod.");
    // "<names>" is filled before "<last>", and each replacement touches only its marker's first
    // occurrence.
    return replaceMarker(replaceMarker(text, "<names>", leading), "<last>", names.back());
}

std::string confirmDefaultsText()
{
    return getGuiTextOr("launcher_confirm_defaults",
                        "Restore the default settings? Your own choices of every setting in this launcher are "
                        "replaced by the game's defaults.");
}

namespace {

// text with its "<path>" replaced by path.
std::string withPath(std::string text, const std::string& path)
{
    return replaceMarker(std::move(text), "<path>", path);
}

} // namespace

std::string saveFailedText(const std::string& path)
{
    // This reads the manager's state from its last save, so the text is only accurate right after
    // the failed save it reports.
    if (game::GameOptionManager::getInstance().wasPathTooLong())
        return withPath(getGuiTextOr("launcher_error_path_too_long",
                                     "Your settings could not be saved to <path>: the path is too long for the "
                                     "system. The game starts with its previous settings."),
                        path);
    return withPath(getGuiTextOr("launcher_error_save_failed",
                                 "Your settings could not be saved to <path>. The game starts with its "
                                 "previous settings."),
                    path);
}

std::string modFolderFailedText(const std::string& folder)
{
    // The folder fills the same "<path>" marker as the save warnings, through withPath.
    return withPath(getGuiTextOr("launcher_error_mod_folder",
                                 "The folder of the active mod could not be opened: <path>. The game starts "
                                 "without the mod."),
                    folder);
}

} // namespace tarnwick::launcher
