// The launcher's window: the top-level window with the launch dialog (template 102) and the
// advanced dialog (template 107) and their handlers, assembled on any back end.
#pragma once

#include "launcher/IDlgHandler.h"
#include "launcher/LauncherBackend.h"

#include <memory>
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
    // Shows in the advanced dialog the value every free option except the three languages has
    // without the player's own option file, and changes no option: the options are put back
    // as they were once the controls are filled.
    virtual void showDefaults() = 0;
    // Gives every free option except the three languages that value. Writes nothing; the
    // launch dialog shows the result on its next show.
    virtual void restoreDefaults() = 0;
};

class LaunchDialogHandler;
class AdvancedDialogHandler;

class LauncherWindow : public ILauncherWindow {
public:
    // Builds the window unseen, with nothing read from the game's data, so that it can be done
    // while the packages are still being indexed: the top-level window prepared (hidden, icon
    // 114, not maximised, fixed style, client size 410 x 345); the launch dialog's handler and
    // its dialog on template 102; the advanced dialog's handler and its dialog on template 107.
    // A dialog the back end cannot create stays absent; showing or hiding it then does nothing.
    explicit LauncherWindow(const LauncherBackend& backend);
    // Shows it, once the options are loaded, in this order: the GUI text of
    // "launcher_window_caption" (the first text lookup, which creates the locale manager); the
    // launch dialog's settings loaded; fitToDialog with the launch dialog's outer size; the
    // top-level window captioned and shown; the launch dialog shown (its handler fills it), with
    // the focus on its first control. The advanced dialog loads its settings on its first show.
    void show();
    // Releases the advanced dialog and its handler, then the launch dialog and its handler.
    ~LauncherWindow() override;

    LauncherWindow(const LauncherWindow&) = delete;
    LauncherWindow& operator=(const LauncherWindow&) = delete;

    void showAdvancedDialog() override;
    void showLaunchDialog() override;
    void showErrorMessage(const std::string& text) override;
    void showWarningMessage(const std::string& text) override;
    bool askYesNo(const std::string& text) override;
    void showDefaults() override;
    void restoreDefaults() override;

    const std::string& getCaption() const { return caption; }
    // The dialogs; null when the back end could not create them.
    IDlgWindow* getLaunchDialog() { return launchDialog.get(); }
    IDlgWindow* getAdvancedDialog() { return advancedDialog.get(); }

private:
    LauncherBackend backend;
    std::string caption;
    std::unique_ptr<LaunchDialogHandler> launchHandler;
    std::unique_ptr<IDlgWindow> launchDialog;
    std::unique_ptr<AdvancedDialogHandler> advancedHandler;
    std::unique_ptr<IDlgWindow> advancedDialog;
    // The defaults were restored since the launch dialog was last shown: its lists are emptied
    // of their current entries before it shows them.
    bool launchShowsStaleOptions = false;
};

} // namespace tarnwick::launcher
