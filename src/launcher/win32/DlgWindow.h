// The Win32 modeless dialog inside the top-level window: its DlgData record, the shared dialog
// procedure and the anchoring to the parent's client area. Implements IDlgWindow
// (launcher/IWindowSystem.h).
#pragma once

#include "launcher/IWindowSystem.h"

#include <windows.h>

namespace tarnwick::launcher::win32 {

// The record attached to a dialog window as its user data, so that dialogProc finds it.
struct DlgData {
    HWND window = nullptr;          // set on WM_INITDIALOG, cleared when command 2 ends the dialog
    IDlgHandler* handler = nullptr; // not owned
    int anchorMode = anchorNone;    // 0 none, 1 width, 2 height, 3 both
    int originX = 0;                // top-left corner inside the parent's client area
    int originY = 0;
};

// The one dialog procedure of every launcher dialog. Attaches the record on WM_INITDIALOG, ends
// the dialog on command 2, anchors it on WM_SIZE, passes every message (those included) to the
// record's handler, and returns FALSE for every message. A message that arrives before
// WM_INITDIALOG (no record yet) reaches no handler.
INT_PTR CALLBACK dialogProc(HWND dialog, UINT message, WPARAM first, LPARAM second);

// Sizes the dialog to the parent's client area as its record's anchorMode says, repeating until
// the size stays put. Does nothing while the parent is minimised.
void anchorDialog(HWND dialog, const DlgData& data);

class DlgWindow : public IDlgWindow {
public:
    // Creates the hidden modeless dialog from template templateId in the program's own module,
    // as a child of parent. The dialog's handle is stored by dialogProc; isCreated() tells
    // whether creation succeeded (a template missing from the module gives no dialog).
    DlgWindow(int templateId, HWND parent, AnchorMode anchorMode, IDlgHandler& handler);
    // Detaches the record from the dialog window; the window itself lives on until the process
    // ends, and reaches no handler from then on.
    ~DlgWindow() override;

    DlgWindow(const DlgWindow&) = delete;
    DlgWindow& operator=(const DlgWindow&) = delete;

    bool isCreated() const { return created != nullptr; }

    void show() override;
    void hide() override;
    int getWidth() override;
    int getHeight() override;
    DialogHandle getHandle() override { return data.window; }

private:
    DlgData data;
    // The window as created; used only to detach the record at destruction, since the record's
    // own handle is cleared when the dialog is ended.
    HWND created = nullptr;
};

} // namespace tarnwick::launcher::win32
