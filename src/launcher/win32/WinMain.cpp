// The entry point of velmora_launcher.exe: names the log, runs the launcher on the Win32 back
// end with the command line's arguments (CommandLine.h) until a quit request, and returns 0 (1
// when the game's data was not found).
#include "launcher/CommandLine.h"
#include "launcher/LauncherApp.h"
#include "launcher/win32/Win32Backend.h"
#include "support/Logger.h"
#include "support/WindowsCommandLine.h"

#include <windows.h>

#include <exception>
#include <string>
#include <vector>

namespace {

// The arguments after the program's name, split by the system's rules and in UTF-8.
std::vector<std::string> commandLineArguments()
{
    std::vector<std::string> arguments;
    for (const std::wstring& word : util::commandLineArguments(std::wstring(GetCommandLineW()))) {
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, word.c_str(), -1, nullptr, 0, nullptr, nullptr);
        std::string argument(bytes > 0 ? static_cast<std::size_t>(bytes) : 0u, '\0');
        if (bytes > 0)
            WideCharToMultiByte(CP_UTF8, 0, word.c_str(), -1, &argument[0], bytes, nullptr, nullptr);
        if (!argument.empty())
            argument.pop_back(); // the terminating NUL
        arguments.push_back(argument);
    }
    return arguments;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    using namespace tarnwick::launcher;
    util::Logger::createInstance("launcher.log");
    int exitCode = 0;
    try {
        win32::Win32Backend backend;
        {
            LauncherApp app(backend.get(), commandLineArguments());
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
