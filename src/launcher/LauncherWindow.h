// The launcher's window: the top-level window with the launch dialog (template 102) and the
// advanced dialog (template 107) and their handlers, assembled on any back end.
#pragma once

#include "launcher/IDlgHandler.h"
#include "launcher/ILauncherWindow.h"
#include "launcher/LauncherBackend.h"

#include <memory>
#include <string>

namespace tarnwick::launcher {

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
};

} // namespace tarnwick::launcher
