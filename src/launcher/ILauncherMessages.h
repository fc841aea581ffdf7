// The message boxes a start of the game may show: the launcher window's, or the windowless
// start's (-play).
#pragma once

#include <string>

namespace tarnwick::launcher {

// Message boxes with the launcher's caption: the window's, or the windowless start's.
class ILauncherMessages {
public:
    virtual ~ILauncherMessages() = default;
    // A modal error message box with the window caption as its title; text is UTF-8.
    virtual void showErrorMessage(const std::string& text) = 0;
    // The same with the warning icon, for a problem after which the launcher goes on.
    virtual void showWarningMessage(const std::string& text) = 0;
};

} // namespace tarnwick::launcher
