// The application object: the start-up sequence in its constructor, the message loop in run().
#pragma once

#include "launcher/CommandLine.h"
#include "launcher/LauncherBackend.h"
#include "launcher/LauncherWindow.h"

#include <memory>
#include <string>
#include <vector>

namespace tarnwick::launcher {

// Used by every entry point the same way:
//     util::Logger::createInstance("launcher.log");
//     SomeBackend backend;                       // Win32 or headless
//     { LauncherApp app(backend.get()); app.run(); }
//     return 0;
class LauncherApp {
public:
    // The start-up sequence: mounts the game directory (priority 999) and "data1.vdz" to
    // "data4.vdz" (priorities 1 to 4); loads the options, keeps the three language options,
    // destroys the option manager (which saves) and the value store; enters the active mod's
    // folder (a folder that cannot be entered deactivates the mod); loads the options again
    // and writes the three languages back; makes the locale manager. In dialog mode all that
    // runs on a thread of its own while this thread builds the LauncherWindow unseen (it reads
    // no data); then the window is shown, and once the loop is idle the speech and subtitle
    // texts are read. Missing option or locale files give
    // defaults. When neither "data/locale/locales.txt" nor "data/misc/launcher_conf.txt" is
    // found once the packages are mounted, the launcher was started outside a game directory:
    // it discards the unseen window, shows an error box naming the current directory and
    // stops there, loading no options, showing no window, writing no file.
    // arguments (without the program name) choose the start mode (CommandLine.h; the Shift key
    // is read from the shell): for play and help the window is never made. Help shows no
    // missing-data box: without game data its text is the English one.
    explicit LauncherApp(const LauncherBackend& backend, const std::vector<std::string>& arguments = {});
    // Releases the window, its dialogs and their handlers. The option manager is not touched:
    // it saves when it is destroyed at process exit (or by whoever destroys it earlier).
    ~LauncherApp();

    LauncherApp(const LauncherApp&) = delete;
    LauncherApp& operator=(const LauncherApp&) = delete;

    // The message loop of the back end; returns when a quit request has been posted, with its
    // exit code. Without game data it returns missingGameDataExitCode at once. In play mode it
    // does what Play does (saveAndStartGame) and returns 0 when the game started (also when
    // the save failed), gameNotStartedExitCode when it could not be started (after the
    // start-failure box); in help mode it shows the usage box (information icon) and returns 0.
    int run();

    static constexpr int missingGameDataExitCode = 1;
    static constexpr int gameNotStartedExitCode = 1;
    // The caption of the missing-data box (there are no texts to take one from).
    static constexpr const char* missingGameDataCaption = "Velmora Launcher";
    // False when the start-up stopped because the game's data was not found.
    bool hasGameData() const { return gameDataFound; }
    StartMode getStartMode() const { return mode; }

    LauncherWindow* getWindow() { return window.get(); }

private:
    // The caption of the boxes shown without a window: the window's caption when the game's
    // texts have it.
    std::string windowlessCaption() const;
    int playWithoutDialog();

    LauncherBackend backend;
    StartMode mode = StartMode::dialog;
    bool gameDataFound = false;
    std::unique_ptr<LauncherWindow> window;
};

// The text of the missing-data box, in English.
std::string missingGameDataText(const std::string& directory);

} // namespace tarnwick::launcher
