// The Win32 modeless dialog inside the top-level window: its DlgData record, the shared dialog
// procedure and the anchoring to the parent's client area. Implements IDlgWindow
// (launcher/IWindowSystem.h).
#pragma once

#include "launcher/IWindowSystem.h"

#include <windows.h>

namespace tarnwick::launcher::win32 {

// The record attached to a dialog window as its user data, so that dialogProc finds it.
struct DlgData {
    HWND window = nullptr;          // set on WM_INITDIALOG
    IDlgHandler* handler = nullptr; // not owned
    int anchorMode = anchorNone;    // 0 none, 1 width, 2 height, 3 both
    int originX = 0;                // top-left corner inside the parent's client area
    int originY = 0;
    int cancelButtonId = IDCANCEL;  // the button that command 2 (Esc) stands for
};

// The one dialog procedure of every launcher dialog. Attaches the record on WM_INITDIALOG,
// anchors it on WM_SIZE, passes every message (those included) to the record's handler, and
// returns FALSE for every message. A message that arrives before WM_INITDIALOG (no record yet)
// reaches no handler. Command 2 never ends the modeless dialog (EndDialog is for modal ones);
// when the dialog has no control 2, the command (the dialog manager's answer to Esc) is
// replaced by a click on the record's cancelButtonId, if that button is there and enabled.
INT_PTR CALLBACK dialogProc(HWND dialog, UINT message, WPARAM first, LPARAM second);

// The control a dialog's focus starts on: its default push button when visible and enabled,
// otherwise the first visible, enabled control that Tab reaches; null when there is none.
HWND firstFocusControl(HWND dialog);

// Turns on the focus rectangle and the mnemonic underlines of the window and its children.
void showKeyboardCues(HWND window);

// Sizes the dialog to the parent's client area as its record's anchorMode says, repeating until
// the size stays put. Does nothing while the parent is minimised.
void anchorDialog(HWND dialog, const DlgData& data);

class DlgWindow : public IDlgWindow {
public:
    // Creates the hidden modeless dialog from template templateId in the program's own module,
    // as a child of parent. The dialog's handle is stored by dialogProc; isCreated() tells
    // whether creation succeeded (a template missing from the module gives no dialog).
    DlgWindow(int templateId, HWND parent, AnchorMode anchorMode, IDlgHandler& handler,
              int cancelButtonId = IDCANCEL);
    // Detaches the record from the dialog window; the window itself lives on until the process
    // ends, and reaches no handler from then on.
    ~DlgWindow() override;

    DlgWindow(const DlgWindow&) = delete;
    DlgWindow& operator=(const DlgWindow&) = delete;

    bool isCreated() const { return created != nullptr; }

    void show() override;
    void hide() override;
    void focusFirstControl() override;
    int getWidth() override;
    int getHeight() override;
    DialogHandle getHandle() override { return data.window; }

private:
    DlgData data;
    // The window as created; used to detach the record at destruction.
    HWND created = nullptr;
};

} // namespace tarnwick::launcher::win32
