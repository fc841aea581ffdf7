// The back end a launcher runs on: its window system, control back end and shell. The Win32
// back end (win32/) and the headless back end (headless/) each provide all three; LauncherApp
// and everything it builds reach the platform only through these references.
#pragma once

#include "launcher/IControlBackend.h"
#include "launcher/IShell.h"
#include "launcher/IWindowSystem.h"

namespace tarnwick::launcher {

// Non-owning: the back end's objects must outlive the LauncherApp built on them.
struct LauncherBackend {
    IWindowSystem& windows;
    IControlBackend& controls;
    IShell& shell;
};

} // namespace tarnwick::launcher
