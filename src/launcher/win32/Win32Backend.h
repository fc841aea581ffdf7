// The complete Win32 back end of the launcher: window system, control back end and shell.
#pragma once

#include "launcher/LauncherBackend.h"
#include "launcher/win32/Win32Controls.h"
#include "launcher/win32/Win32Shell.h"
#include "launcher/win32/Win32WindowSystem.h"

namespace tarnwick::launcher::win32 {

// Usage: Win32Backend backend; LauncherApp app(backend.get()); app.run(). The back end must
// outlive every LauncherApp built on it.
class Win32Backend {
public:
    Win32Backend() = default;
    Win32Backend(const Win32Backend&) = delete;
    Win32Backend& operator=(const Win32Backend&) = delete;

    LauncherBackend get() { return LauncherBackend{windows, controls, shell}; }

    Win32WindowSystem& getWindows() { return windows; }

private:
    Win32WindowSystem windows;
    Win32ControlBackend controls;
    Win32Shell shell;
};

} // namespace tarnwick::launcher::win32
