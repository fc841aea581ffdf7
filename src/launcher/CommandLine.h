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

// Reads the arguments (without the program name; util::commandLineArguments splits them).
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
