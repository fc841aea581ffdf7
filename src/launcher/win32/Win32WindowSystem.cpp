// Implements the Win32 window system of Win32WindowSystem.h.
#include "launcher/win32/Win32WindowSystem.h"

#include "launcher/win32/DlgWindow.h"
#include "launcher/win32/Win32Text.h"

namespace tarnwick::launcher::win32 {

namespace {

const wchar_t* const windowClassName = L"editor window";

// Frame style used to grow the requested client rectangle to the outer window size.
constexpr DWORD measuringStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// Style of the fixed window: caption, system menu and minimize box; neither resizable nor
// maximisable.
constexpr DWORD fixedWindowStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

bool registerWindowClass(HINSTANCE module, int iconId)
{
    WNDCLASSW windowClass{};
    windowClass.style = 0;
    windowClass.lpfnWndProc = launcherWindowProc;
    windowClass.hInstance = module;
    windowClass.hIcon = LoadIconW(module, MAKEINTRESOURCEW(iconId));
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    windowClass.hbrBackground = nullptr;
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = windowClassName;
    if (RegisterClassW(&windowClass) != 0)
        return true;
    // A second window in the same process finds the class already there.
    return GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

} // namespace

LRESULT CALLBACK launcherWindowProc(HWND window, UINT message, WPARAM first, LPARAM second)
{
    if (message == WM_DESTROY)
        PostQuitMessage(0);
    return DefWindowProcW(window, message, first, second);
}

bool Win32WindowSystem::createTopLevelWindow(const std::string& caption, int iconId, bool maximise,
                                             bool fixedStyle, int width, int height)
{
    HINSTANCE module = GetModuleHandleW(nullptr);
    if (!registerWindowClass(module, iconId))
        return false;

    // Each half is taken separately, truncating, as the window has always been placed.
    RECT rect{};
    rect.left = GetSystemMetrics(SM_CXSCREEN) / 2 - width / 2;
    rect.top = GetSystemMetrics(SM_CYSCREEN) / 2 - height / 2;
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    AdjustWindowRectEx(&rect, measuringStyle, FALSE, 0);

    const std::wstring wideCaption = widen(caption);
    topLevel = CreateWindowExW(0, windowClassName, wideCaption.c_str(),
                               fixedStyle ? fixedWindowStyle : WS_OVERLAPPEDWINDOW, rect.left, rect.top,
                               rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, module, this);
    if (topLevel == nullptr)
        return false;
    ShowWindow(topLevel, maximise ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    SetFocus(topLevel);
    return true;
}

std::unique_ptr<IDlgWindow> Win32WindowSystem::createDialog(int templateId, AnchorMode anchorMode,
                                                            IDlgHandler& handler)
{
    auto dialog = std::make_unique<DlgWindow>(templateId, topLevel, anchorMode, handler);
    if (!dialog->isCreated())
        return nullptr;
    return dialog;
}

void Win32WindowSystem::fitToDialog(int width, int height)
{
    if (topLevel == nullptr)
        return;
    RECT outer{};
    RECT client{};
    GetWindowRect(topLevel, &outer);
    GetClientRect(topLevel, &client);
    const int frameWidth = (outer.right - outer.left) - (client.right - client.left);
    const int frameHeight = (outer.bottom - outer.top) - (client.bottom - client.top);
    const int newWidth = width + frameWidth;
    const int newHeight = height + frameHeight;

    RECT desktop{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    const int x = ((desktop.right - desktop.left) - newWidth) / 2;
    const int y = ((desktop.bottom - desktop.top) - newHeight) / 2;
    MoveWindow(topLevel, x, y, newWidth, newHeight, TRUE);
}

void Win32WindowSystem::showErrorMessage(const std::string& caption, const std::string& text)
{
    showMessageBox(caption, text, MB_ICONERROR);
}

void Win32WindowSystem::showWarningMessage(const std::string& caption, const std::string& text)
{
    showMessageBox(caption, text, MB_ICONWARNING);
}

void Win32WindowSystem::showMessageBox(const std::string& caption, const std::string& text, unsigned icon)
{
    MSG quit{};
    const bool quitPending = PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;

    const std::wstring wideCaption = widen(caption);
    const std::wstring wideText = widen(text);
    MessageBoxW(topLevel, wideText.c_str(), wideCaption.c_str(), MB_OK | icon);

    if (quitPending)
        PostQuitMessage(static_cast<int>(quit.wParam));
}

int Win32WindowSystem::run()
{
    MSG message{};
    // GetMessageA answers -1 only for an invalid window handle, which a null filter cannot be;
    // the loop still ends on it rather than spinning.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}

} // namespace tarnwick::launcher::win32
