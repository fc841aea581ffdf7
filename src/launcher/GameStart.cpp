// The game's start: implements GameStart.h.
#include "launcher/GameStart.h"

#include "filesystem/PathUtil.h"
#include "launcher/GuiText.h"
#include "mods/ModManager.h"
#include "options/GameOptionManager.h"
#include "options/UserFiles.h"
#include "parser/StringConversion.h"
#include "support/WindowsCommandLine.h"

namespace tarnwick::launcher {

namespace {

// The option file's path as the player reads it in the save-failure box: the current directory
// joined with the user-file path.
std::string optionFilePath(const std::string& directory)
{
    return filesystem::joinPath(directory, game::getUserFilePath("config/options.txt"));
}

} // namespace

std::string buildGameArguments(const std::string& modFolder, int menuLanguage, int speechLanguage,
                               int subtitleLanguage)
{
    // A folder name with a space, tab or double quote would split into several arguments:
    // quoted, -mod="my mod" reaches the game as the one argument -mod=my mod.
    return "-mod=" + util::quoteArgument(modFolder) + " -menu_language=" + util::convertToString(menuLanguage) +
           " -speech_language=" + util::convertToString(speechLanguage) +
           " -subtitle_language=" + util::convertToString(subtitleLanguage);
}

void saveAndStartGame(IShell& shell, ILauncherMessages* messages, int activeMod, int menuLanguage,
                      int speechLanguage, int subtitleLanguage)
{
    if (!game::GameOptionManager::getInstance().save() && messages != nullptr)
        messages->showWarningMessage(saveFailedText(optionFilePath(shell.getCurrentDirectory())));
    game::ModManager& mods = game::getModManager();
    mods.returnToBaseDirectory();
    const std::string arguments =
        activeMod < 0 ? std::string()
                      : buildGameArguments(mods.getModFolderName(activeMod), menuLanguage, speechLanguage,
                                           subtitleLanguage);
    if (!shell.execute(gameExecutable, arguments) && messages != nullptr)
        messages->showErrorMessage(startFailureText(gameExecutable));
}

std::string startFailureText(const std::string& program)
{
    const std::string key = "launcher_error_start_failed";
    if (hasGuiText(key))
        return getGuiText(key) + " " + program;
    return "The program could not be started: " + program;
}

} // namespace tarnwick::launcher
