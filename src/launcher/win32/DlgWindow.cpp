// Implements the Win32 dialog of DlgWindow.h: creation from a resource template, dialogProc,
// anchoring and the keyboard focus on show and hide.
#include "launcher/win32/DlgWindow.h"

namespace tarnwick::launcher::win32 {

namespace {

// Anchoring converges in one or two moves; the bound only guards against a parent whose
// client area keeps changing as the child moves.
constexpr int maxAnchorPasses = 16;

} // namespace

HWND firstFocusControl(HWND dialog)
{
    const LRESULT defaultId = SendMessageW(dialog, DM_GETDEFID, 0, 0);
    if (HIWORD(defaultId) == DC_HASDEFID) {
        HWND button = GetDlgItem(dialog, LOWORD(defaultId));
        if (button != nullptr && IsWindowVisible(button) && IsWindowEnabled(button))
            return button;
    }
    // The first control in tab order; GetNextDlgTabItem skips hidden and disabled ones and
    // answers with the start control itself (here none) when nothing qualifies.
    HWND control = GetNextDlgTabItem(dialog, nullptr, FALSE);
    if (control == nullptr || !IsWindowVisible(control) || !IsWindowEnabled(control))
        return nullptr;
    return control;
}

void showKeyboardCues(HWND window)
{
    // Windows hides focus rectangles and mnemonic underlines until the keyboard is used; the
    // launcher shows them from the start, for players who never touch the mouse.
    SendMessageW(window, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
}

void anchorDialog(HWND dialog, const DlgData& data)
{
    for (int pass = 0; pass < maxAnchorPasses; ++pass) {
        HWND parent = GetParent(dialog);
        if (parent == nullptr || IsIconic(parent))
            return;
        RECT client{};
        RECT outer{};
        GetClientRect(parent, &client);
        GetWindowRect(dialog, &outer);
        const int width = outer.right - outer.left;
        const int height = outer.bottom - outer.top;
        const bool stretchWidth = data.anchorMode == anchorWidth || data.anchorMode == anchorBoth;
        const bool stretchHeight = data.anchorMode == anchorHeight || data.anchorMode == anchorBoth;
        const int newWidth = stretchWidth ? client.right - data.originX : width;
        const int newHeight = stretchHeight ? client.bottom - data.originY : height;
        if (newWidth == width && newHeight == height)
            return;
        // Sends WM_SIZE to the dialog again, whose own anchoring then finds nothing to change.
        MoveWindow(dialog, data.originX, data.originY, newWidth, newHeight, TRUE);
    }
}

INT_PTR CALLBACK dialogProc(HWND dialog, UINT message, WPARAM first, LPARAM second)
{
    DlgData* data = reinterpret_cast<DlgData*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));

    if (message == WM_INITDIALOG) {
        data = reinterpret_cast<DlgData*>(second);
        SetWindowLongPtrW(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(data));
        if (data != nullptr)
            data->window = dialog;
    } else if (message == WM_COMMAND && LOWORD(first) == IDCANCEL && data != nullptr &&
               data->cancelButtonId != IDCANCEL && GetDlgItem(dialog, IDCANCEL) == nullptr) {
        // The dialog manager's answer to Esc in a dialog whose Cancel button has another id:
        // the same flow as a click on that button, and nothing else.
        HWND button = GetDlgItem(dialog, data->cancelButtonId);
        if (button != nullptr && IsWindowEnabled(button))
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(data->cancelButtonId, BN_CLICKED),
                         reinterpret_cast<LPARAM>(button));
        return FALSE;
    } else if (message == WM_SIZE && data != nullptr) {
        anchorDialog(dialog, *data);
    }

    if (data != nullptr && data->handler != nullptr && dialog != nullptr)
        data->handler->handleMessage(dialog, message, first, second);
    return FALSE;
}

DlgWindow::DlgWindow(int templateId, HWND parent, AnchorMode anchorMode, IDlgHandler& handler,
                     int cancelButtonId)
{
    data.handler = &handler;
    data.anchorMode = anchorMode;
    data.cancelButtonId = cancelButtonId;
    data.originX = 0;
    data.originY = 0;
    created = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId), parent, dialogProc,
                                 reinterpret_cast<LPARAM>(&data));
}

DlgWindow::~DlgWindow()
{
    if (created != nullptr && IsWindow(created) &&
        GetWindowLongPtrW(created, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(&data))
        SetWindowLongPtrW(created, GWLP_USERDATA, 0);
}

void DlgWindow::show()
{
    if (data.window != nullptr)
        ShowWindow(data.window, SW_SHOW);
}

void DlgWindow::hide()
{
    if (data.window == nullptr)
        return;
    ShowWindow(data.window, SW_HIDE);
    // Hiding does not take the focus from a control of the dialog (only from the dialog window
    // itself): hand it to the parent, so that no key reaches an invisible control.
    HWND focus = GetFocus();
    if (focus != nullptr && (focus == data.window || IsChild(data.window, focus)))
        SetFocus(GetParent(data.window));
}

void DlgWindow::focusFirstControl()
{
    if (data.window == nullptr || !IsWindowVisible(data.window))
        return;
    HWND control = firstFocusControl(data.window);
    if (control == nullptr)
        return;
    // WM_NEXTDLGCTL moves the default-button look along with the focus, as Tab does.
    SendMessageW(data.window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
    showKeyboardCues(data.window);
}

int DlgWindow::getWidth()
{
    RECT outer{};
    if (data.window == nullptr || !GetWindowRect(data.window, &outer))
        return 0;
    return outer.right - outer.left;
}

int DlgWindow::getHeight()
{
    RECT outer{};
    if (data.window == nullptr || !GetWindowRect(data.window, &outer))
        return 0;
    return outer.bottom - outer.top;
}

} // namespace tarnwick::launcher::win32
