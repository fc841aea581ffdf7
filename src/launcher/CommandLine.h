// The launcher's command line: "-play" starts the game with the saved settings without showing
// the dialog, "-help" shows the accepted arguments. Every other argument is ignored, so that a
// shortcut or front end that passes something else still gets the dialog.
#pragma once

#include <string>
#include <vector>

namespace tarnwick::launcher {

// What the launcher does once its start-up sequence has run.
enum class StartMode {
    dialog, // show the launch dialog (no arguments, or none that the launcher knows)
    play,   // do what Play does, without a window
    help,   // show the usage box and end
};

struct LauncherArguments {
    bool play = false; // "-play", "/play" or "--play", any letter case
    bool help = false; // "-help", "--help" or "/?", any letter case
};

// Splits a whole command line as the system splits one for a program's arguments, without the
// program's name: spaces and tabs separate arguments, double quotes group them, a quote preceded
// by backslashes keeps half of them (an odd count also keeps the quote itself), and two quotes
// inside a quoted stretch stand for one. The program's name (the first word, or everything up to
// the closing quote when it begins with one) is skipped without escapes. Done here rather than by
// the shell's library, whose loading alone costs the start-up more than the rest of its reading.
std::vector<std::wstring> splitCommandLine(const std::wstring& commandLine);

// Reads the arguments (without the program name).
LauncherArguments parseLauncherArguments(const std::vector<std::string>& arguments);

// The mode the arguments ask for. Help wins over play. A play request is ignored while Shift is
// held down at start, so that a player whose shortcut skips the dialog can always reach it.
StartMode chooseStartMode(const LauncherArguments& arguments, bool shiftHeld);

// The usage box's text when the game's texts lack "launcher_usage".
constexpr const char* usageFallbackText =
    "Arguments of the launcher:\n"
    "-play: start the game with your saved settings and active mod, without this window. Hold "
    "down Shift while the launcher starts to see the window all the same.\n"
    "-help: show this list.\n"
    "Every argument may also begin with / or --.";

// The GUI text of "launcher_usage" when the game's texts hold it, otherwise the English text above.
std::string usageText();

} // namespace tarnwick::launcher
