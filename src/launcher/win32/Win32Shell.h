// The Win32 shell of the launcher: ShellExecuteA, the hidden command runner, GetModuleFileNameA,
// PostQuitMessage, file status, GetCurrentDirectoryA, EnumDisplaySettingsA and GetAsyncKeyState.
// Implements IShell (launcher/IShell.h).
#pragma once

#include "launcher/IShell.h"

namespace tarnwick::launcher::win32 {

class Win32Shell : public IShell {
public:
    // ShellExecuteA with the default verb, no working directory, SW_SHOWNORMAL and no owner;
    // no parameters at all for an empty argument text. True when the result is above 32.
    bool execute(const std::string& file, const std::string& arguments) override;
    bool runHidden(const std::string& commandLine) override;
    // Empty when the path does not fit 1024 bytes (a cut path would name another file).
    std::string getExecutablePath() override;
    void postQuit(int exitCode) override;
    bool fileExists(const std::string& path) override;
    std::string getCurrentDirectory() override;
    // Mode numbers 0, 1, 2, ... of the primary display until the enumeration fails; each
    // query with a cleared record whose size field is 156.
    std::vector<DisplayMode> getDisplayModes() override;
    // GetAsyncKeyState(VK_SHIFT): the key's physical state, not this thread's key state, which
    // knows nothing of a key that was pressed before the process started.
    bool isShiftKeyDown() override;
};

} // namespace tarnwick::launcher::win32
