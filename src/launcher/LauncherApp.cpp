// The application object: the start-up sequence and the message loop; implements LauncherApp.h.
#include "launcher/LauncherApp.h"

#include "launcher/GameData.h"
#include "options/GameOptionManager.h"

namespace tarnwick::launcher {

LauncherApp::LauncherApp(const LauncherBackend& backend) : backend(backend)
{
    mountGameData();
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
    return backend.windows.run();
}

} // namespace tarnwick::launcher
