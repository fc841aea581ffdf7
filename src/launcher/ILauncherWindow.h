// What the dialog handlers may ask of the launcher window that holds them (LauncherWindow.h
// implements it), so that a handler does not depend on the window that owns it.
#pragma once

#include "launcher/ILauncherMessages.h"

#include <string>

namespace tarnwick::launcher {

// What the dialog handlers may ask of the window that holds them.
class ILauncherWindow : public ILauncherMessages {
public:
    // Hides the launch dialog, then shows the advanced dialog; each change delivers the
    // show-window message to the dialog concerned. The dialog shown gets the keyboard focus on
    // its first control (IDlgWindow::focusFirstControl).
    virtual void showAdvancedDialog() = 0;
    // Hides the advanced dialog, then shows the launch dialog, with the focus as above.
    virtual void showLaunchDialog() = 0;
    // A modal Yes/No question with the window caption as its title; true for Yes.
    virtual bool askYesNo(const std::string& text) = 0;
    // Gives every free option except the three languages the value it has without the
    // player's own option file, and shows the result in both dialogs at once. Writes nothing.
    virtual void restoreDefaults() = 0;
};

} // namespace tarnwick::launcher
