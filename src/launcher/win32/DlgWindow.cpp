// Implements the Win32 dialog of DlgWindow.h: creation from a resource template, dialogProc
// and anchoring.
#include "launcher/win32/DlgWindow.h"

namespace tarnwick::launcher::win32 {

namespace {

// Anchoring converges in one or two moves; the bound only guards against a parent whose
// client area keeps changing as the child moves.
constexpr int maxAnchorPasses = 16;

} // namespace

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
    } else if (message == WM_COMMAND && LOWORD(first) == IDCANCEL) {
        EndDialog(dialog, 0);
        if (data != nullptr)
            data->window = nullptr;
    } else if (message == WM_SIZE && data != nullptr) {
        anchorDialog(dialog, *data);
    }

    if (data != nullptr && data->handler != nullptr && dialog != nullptr)
        data->handler->handleMessage(dialog, message, first, second);
    return FALSE;
}

DlgWindow::DlgWindow(int templateId, HWND parent, AnchorMode anchorMode, IDlgHandler& handler)
{
    data.handler = &handler;
    data.anchorMode = anchorMode;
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
    if (data.window != nullptr)
        ShowWindow(data.window, SW_HIDE);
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
