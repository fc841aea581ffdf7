// The window seam: the top-level window, the modeless dialogs built from templates 102 and 107,
// the message box and the message loop. Implemented by the Win32 back end (win32/: the window
// class "editor window", DlgWindow with its DlgData record and dialogProc, GetMessageW loop)
// and by the headless back end (headless/: in-memory windows and a queue of posted messages).
#pragma once

#include "launcher/IDlgHandler.h"

#include <functional>
#include <memory>
#include <string>

namespace tarnwick::launcher {

// Anchoring of a dialog to the parent's client area.
enum AnchorMode : int { anchorNone = 0, anchorWidth = 1, anchorHeight = 2, anchorBoth = 3 };

// One modeless dialog inside the top-level window (the DlgWindow of the Win32 back end).
class IDlgWindow {
public:
    virtual ~IDlgWindow() = default;
    // Shows (the system "show" command) or hides the dialog. Every change of visibility
    // delivers msg::showWindow to the dialog's handler (first parameter 1 when shown, 0 when
    // hidden), before this call returns. Hiding a dialog that holds the keyboard focus first
    // hands the focus to the top-level window, so that no hidden control keeps it.
    virtual void show() = 0;
    virtual void hide() = 0;
    // Gives the keyboard focus to the dialog's default push button or, when that cannot take it
    // (hidden or disabled), to the first visible, enabled control that Tab reaches; nothing when
    // no control can take it. Turns on the focus cue (focus rectangle, mnemonic underlines).
    virtual void focusFirstControl() = 0;
    // Outer width and height of the dialog's window rectangle, in pixels.
    virtual int getWidth() = 0;
    virtual int getHeight() = 0;
    // The handle the dialog's messages carry; null before the initialization message.
    virtual DialogHandle getHandle() = 0;
};

class IWindowSystem {
public:
    virtual ~IWindowSystem() = default;

    // Gives the window made by prepareTopLevelWindow its caption (UTF-8) and shows it (maximised
    // when prepared so); it gets the keyboard focus. Its destruction (closing it) posts a quit
    // request with exit code 0. Returns false when no window has been prepared.
    virtual bool createTopLevelWindow(const std::string& caption) = 0;
    // Creates the top-level window hidden and without a caption: icon resource id, maximised or
    // normal, fixed style (caption, system menu, minimize box) or standard overlapped, requested
    // client size centred on the screen; so that a start-up can build its windows while its
    // data is still being read. createTopLevelWindow later captions and shows it, and
    // discardTopLevelWindow ends it unseen. A window already made is not made again. Returns
    // false when the window cannot be created.
    virtual bool prepareTopLevelWindow(int iconId, bool maximise, bool fixedStyle, int width, int height) = 0;
    // Destroys a prepared window that was never shown, without a quit request, together with
    // its dialogs (whose IDlgWindow objects must be released first). Message boxes are then
    // owned by no window. Does nothing once the window has been shown.
    virtual void discardTopLevelWindow() = 0;
    // Creates a hidden modeless dialog from template templateId as a child of the top-level
    // window. The dialog procedure delivers msg::initDialog during creation, anchors it on
    // msg::size, and passes every message to handler (not owned; it must outlive the dialog).
    // Command 2 (the Cancel button, or the Esc key through the dialog manager) never ends the
    // modeless dialog; in a dialog without a control 2 it becomes a click on the template's
    // cancelButtonId (DialogTemplates.h). Null when the template is unknown or creation fails.
    virtual std::unique_ptr<IDlgWindow> createDialog(int templateId, AnchorMode anchorMode,
                                                     IDlgHandler& handler) = 0;
    // Resizes the top-level window so that its client area is width x height and centres it on
    // the desktop.
    virtual void fitToDialog(int width, int height) = 0;
    // Shows a modal error message box owned by the top-level window (MB_OK | MB_ICONERROR);
    // caption and text are UTF-8.
    virtual void showErrorMessage(const std::string& caption, const std::string& text) = 0;
    // The same with the warning icon (MB_OK | MB_ICONWARNING), for a problem after which the
    // launcher goes on.
    virtual void showWarningMessage(const std::string& caption, const std::string& text) = 0;
    // The same with the information icon (MB_OK | MB_ICONINFORMATION), for a text the player
    // asked to see.
    virtual void showInformationMessage(const std::string& caption, const std::string& text) = 0;
    // Asks the player a question in a modal box owned by the top-level window, with the buttons
    // Yes and No and the question icon (MB_YESNO | MB_ICONQUESTION). True when the player
    // answered Yes; No, Esc or closing the box answer false.
    virtual bool askYesNo(const std::string& caption, const std::string& text) = 0;
    // The message loop: dispatches messages until a quit request has been posted, then returns
    // its exit code. Each message is first offered to the keyboard handling of the dialog that
    // is shown (Tab, Shift+Tab, arrows, Enter for the default button, Esc for Cancel, Alt plus
    // a mnemonic).
    virtual int run() = 0;
    // Has run() call task once, on the thread that runs the loop (no thread is made for it),
    // the first time the loop has nothing left to do: every message handled and every window
    // painted. For work that the shown window does not
    // need and that should not delay its first appearance.
    virtual void runWhenIdle(std::function<void()> task) = 0;
};

} // namespace tarnwick::launcher
