// The application object: the start-up sequence and the message loop; implements LauncherApp.h.
#include "launcher/LauncherApp.h"

#include "launcher/GameData.h"
#include "options/GameOptionManager.h"

namespace tarnwick::launcher {

std::string missingGameDataText(const std::string& directory)
{
    return "The game's data was not found in " + directory + ". Start the launcher from the game's folder.";
}

LauncherApp::LauncherApp(const LauncherBackend& backend) : backend(backend)
{
    mountGameData();
    // Checked before the options are loaded: the first pass would save an option file (and
    // make its folder) in a directory that is not a game's.
    gameDataFound = findGameData();
    if (!gameDataFound) {
        backend.windows.showErrorMessage(missingGameDataCaption, missingGameDataText(backend.shell.getCurrentDirectory()));
        return;
    }
    // Destroying the first pass's manager saves the base directory's option file.
    loadOptionsAsAtStart(&game::GameOptionManager::destroyInstance);

    window = std::make_unique<LauncherWindow>(backend);
}

LauncherApp::~LauncherApp()
{
    window.reset();
}

int LauncherApp::run()
{
    if (!gameDataFound)
        return missingGameDataExitCode;
    return backend.windows.run();
}

} // namespace tarnwick::launcher
