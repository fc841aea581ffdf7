// The Win32 window system of the launcher: the top-level window of class "editor window" with
// its window procedure, the dialogs inside it, the error message box and the GetMessageW loop.
// Implements IWindowSystem (launcher/IWindowSystem.h).
#pragma once

#include "launcher/IWindowSystem.h"

#include <windows.h>

#include <functional>
#include <vector>

namespace tarnwick::launcher::win32 {

// The window procedure of "editor window": answers WM_DESTROY with PostQuitMessage(0) and
// passes every message, that one included, to the default window procedure. The keyboard focus
// that the window receives (on activation, after a message box) goes on to the shown dialog:
// to the control that had it when the window was deactivated, or to the dialog's first control.
LRESULT CALLBACK launcherWindowProc(HWND window, UINT message, WPARAM first, LPARAM second);

// The visible child dialog of the top-level window (the one the player sees), or null.
HWND findShownDialog(HWND topLevel);

class Win32WindowSystem : public IWindowSystem {
public:
    Win32WindowSystem() = default;
    Win32WindowSystem(const Win32WindowSystem&) = delete;
    Win32WindowSystem& operator=(const Win32WindowSystem&) = delete;

    // Sets the prepared window's caption, shows it and gives it the keyboard focus. False when
    // no window has been prepared.
    bool createTopLevelWindow(const std::string& caption) override;
    // Registers "editor window" (once per process) and creates the window hidden, centred on
    // the screen for the requested client size. False when the window cannot be created;
    // dialogs created afterwards then have no parent.
    bool prepareTopLevelWindow(int iconId, bool maximise, bool fixedStyle, int width, int height) override;
    void discardTopLevelWindow() override;
    // Null when the module has no such template or the dialog cannot be created.
    std::unique_ptr<IDlgWindow> createDialog(int templateId, AnchorMode anchorMode, IDlgHandler& handler) override;
    // Gives the top-level window an outer size of width x height plus its frame and centres it
    // on the desktop. Nothing without a top-level window.
    void fitToDialog(int width, int height) override;
    // MessageBoxW owned by the top-level window. A quit request already posted is held back
    // while the box is open (a pending quit would close a modal box at once) and posted again,
    // with its exit code, when the box closes.
    void showErrorMessage(const std::string& caption, const std::string& text) override;
    // The same box with the warning icon.
    void showWarningMessage(const std::string& caption, const std::string& text) override;
    void showInformationMessage(const std::string& caption, const std::string& text) override;
    // The same box with Yes and No and the question icon; true for Yes.
    bool askYesNo(const std::string& caption, const std::string& text) override;
    // GetMessageW for all windows of the thread; each message goes to IsDialogMessageW of the
    // shown dialog first, and when that does not take it, to TranslateMessage and
    // DispatchMessageW; until the quit request, whose exit code it returns. After each message,
    // a focus that no control holds any more (while the window is active) goes back into the
    // shown dialog.
    int run() override;
    void runWhenIdle(std::function<void()> task) override;

    HWND getTopLevelWindow() const { return topLevel; }

private:
    // MessageBoxW with the given buttons and icon, keeping a pending quit request aside; the
    // box's answer (IDOK, IDYES, IDNO, ...).
    int showMessageBox(const std::string& caption, const std::string& text, unsigned style);

    HWND topLevel = nullptr;
    bool topLevelShown = false;
    bool showMaximised = false;
    std::vector<std::function<void()>> idleTasks;
};

} // namespace tarnwick::launcher::win32
