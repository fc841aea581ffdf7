// The window floor of the Wine start-up benchmark: the launcher's windows and nothing else. It
// is built from the launcher's own resources (both dialog templates, logo, icon and manifest,
// hence the same common controls) and assembles them as the launcher does: the top-level window
// of the same class style, frame style and size, created hidden; the launch dialog and the
// advanced dialog created hidden as its children, with a dialog procedure that behaves as the
// launcher's (no focus set at WM_INITDIALOG, the dialogs stretched to the client area on WM_SIZE);
// the window fitted to the launch dialog, then captioned, shown and focused; the launch dialog
// shown, its default button focused and the keyboard cues on. No game data is read and no control
// is filled or localized, so its start-up is what these windows cost, and the launcher's time
// above it is what the launcher itself adds.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

// The launcher links the common controls library (for its tooltips) and COM (for the accessible
// descriptions of locked controls), so both are loaded with it before its first line runs; the
// floor links them the same way. Loaded instead when the first dialog needs its controls (as a
// program that links neither gets them), they made the same windows about 15% slower under Wine.
// A table with external linkage, so that neither the compiler nor the linker drops the imports.
void* linkedLikeTheLauncher[] = {reinterpret_cast<void*>(&InitCommonControlsEx),
                                 reinterpret_cast<void*>(&CoInitializeEx)};

namespace {

// Set when a dialog has seen WM_INITDIALOG: from then on it is anchored, as the launcher does.
bool initialised[2] = {};

// As the launcher's dialog procedure: FALSE for every message (so the dialog manager sets no
// focus of its own at WM_INITDIALOG), and on WM_SIZE after the initialisation the dialog is
// stretched to its parent's client area.
INT_PTR CALLBACK dialogProc(HWND dialog, UINT message, WPARAM, LPARAM second)
{
    bool* ready = reinterpret_cast<bool*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, GWLP_USERDATA, second);
        *reinterpret_cast<bool*>(second) = true;
    } else if (message == WM_SIZE && ready != nullptr && *ready) {
        for (int pass = 0; pass < 16; ++pass) {
            HWND parent = GetParent(dialog);
            if (parent == nullptr || IsIconic(parent))
                break;
            RECT client{}, outer{};
            GetClientRect(parent, &client);
            GetWindowRect(dialog, &outer);
            if (outer.right - outer.left == client.right && outer.bottom - outer.top == client.bottom)
                break;
            MoveWindow(dialog, 0, 0, client.right, client.bottom, TRUE);
        }
    }
    return FALSE;
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM first, LPARAM second)
{
    if (message == WM_DESTROY)
        PostQuitMessage(0);
    return DefWindowProcW(window, message, first, second);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(114));
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    windowClass.lpszClassName = L"window floor";
    RegisterClassW(&windowClass);

    constexpr DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT rect{GetSystemMetrics(SM_CXSCREEN) / 2 - 205, GetSystemMetrics(SM_CYSCREEN) / 2 - 172, 0, 0};
    rect.right = rect.left + 410;
    rect.bottom = rect.top + 345;
    AdjustWindowRectEx(&rect, WS_POPUP | style, FALSE, 0);
    HWND top = CreateWindowExW(0, L"window floor", L"", style, rect.left, rect.top, rect.right - rect.left,
                               rect.bottom - rect.top, nullptr, nullptr, instance, nullptr);

    HWND launch = CreateDialogParamW(instance, MAKEINTRESOURCEW(102), top, dialogProc,
                                     reinterpret_cast<LPARAM>(&initialised[0]));
    CreateDialogParamW(instance, MAKEINTRESOURCEW(107), top, dialogProc, reinterpret_cast<LPARAM>(&initialised[1]));

    RECT dialog{}, outer{}, client{};
    GetWindowRect(launch, &dialog);
    GetWindowRect(top, &outer);
    GetClientRect(top, &client);
    const int width = (dialog.right - dialog.left) + (outer.right - outer.left) - client.right;
    const int height = (dialog.bottom - dialog.top) + (outer.bottom - outer.top) - client.bottom;
    MoveWindow(top, (GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width,
               height, TRUE);
    SetWindowTextW(top, L"Window floor");
    ShowWindow(top, SW_SHOWNORMAL);
    SetFocus(top);
    ShowWindow(launch, SW_SHOW);
    // The launcher then gives the focus to the default button and shows the keyboard cues.
    const LRESULT defaultId = SendMessageW(launch, DM_GETDEFID, 0, 0);
    HWND first = HIWORD(defaultId) == DC_HASDEFID ? GetDlgItem(launch, LOWORD(defaultId)) : nullptr;
    if (first == nullptr)
        first = GetNextDlgTabItem(launch, nullptr, FALSE);
    if (first != nullptr)
        SendMessageW(launch, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
    SendMessageW(launch, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
