// The game's start: saving the options, the game's command line, starting "velmora.exe" and
// the texts of the boxes shown when the save or the start fails. Shared by the launch dialog's
// Play and the windowless start (-play).
#pragma once

#include "launcher/ILauncherMessages.h"
#include "launcher/IShell.h"

#include <string>

namespace tarnwick::launcher {

constexpr const char* gameExecutable = "velmora.exe";

// The game's argument text for a mod folder and the three language values:
// -mod=<folder> -menu_language=M -speech_language=S -subtitle_language=T. A folder name
// holding a space, tab or double quote is quoted by the Windows command-line rules.
std::string buildGameArguments(const std::string& modFolder, int menuLanguage, int speechLanguage,
                               int subtitleLanguage);

// What Play does once the dialog's choices are applied, also when the launcher is started to
// play without its dialog: saves the options (a warning box on messages when that fails; the
// game starts all the same), returns to the base directory and starts "velmora.exe", with no
// arguments without an active mod, otherwise with buildGameArguments of the active mod's folder
// and the three language values given (read before the choices were applied). A start that
// fails shows the start-failure box. Posts no quit request. messages may be null (no boxes).
void saveAndStartGame(IShell& shell, ILauncherMessages* messages, int activeMod, int menuLanguage,
                      int speechLanguage, int subtitleLanguage);

// The text of the start-failure message box: the GUI text of "launcher_error_start_failed", a
// space and the program's name; an English sentence naming the program when the key is missing.
std::string startFailureText(const std::string& program);

} // namespace tarnwick::launcher
