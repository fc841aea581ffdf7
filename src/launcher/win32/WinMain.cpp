// The entry point of velmora_launcher.exe: names the log, runs the launcher on the Win32 back
// end until a quit request, and returns 0 (1 when the game's data was not found). The command
// line is ignored.
#include "launcher/LauncherApp.h"
#include "launcher/win32/Win32Backend.h"
#include "support/Logger.h"

#include <windows.h>

#include <exception>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    using namespace tarnwick::launcher;
    util::Logger::createInstance("launcher.log");
    int exitCode = 0;
    try {
        win32::Win32Backend backend;
        {
            LauncherApp app(backend.get());
            const int loopCode = app.run();
            if (!app.hasGameData())
                exitCode = loopCode;
        }
    } catch (const std::exception& error) {
        // Nothing the launcher calls is meant to throw; a standard-library failure (out of
        // memory) ends the program quietly, as every other ending does.
        util::Logger::getInstance().error(std::string("WinMain - Unexpected exception: ") + error.what());
    }
    return exitCode;
}
