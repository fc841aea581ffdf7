// Implements the Win32 window system of Win32WindowSystem.h.
#include "launcher/win32/Win32WindowSystem.h"

#include "launcher/DialogTemplates.h"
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

// The window property that keeps the control which had the focus when the window was
// deactivated.
const wchar_t* const savedFocusProperty = L"VelmoraLauncherFocus";
// Set on the window once it has been shown: only then does its destruction end the launcher (a
// prepared window discarded unseen does not).
const wchar_t* const shownProperty = L"VelmoraLauncherShown";

// Gives the focus back to the shown dialog when the top-level window receives it (activation,
// the end of a message box): to the control that had it before, if that one can still take it,
// otherwise to the dialog's first control.
void passFocusToDialog(HWND window)
{
    HWND dialog = findShownDialog(window);
    if (dialog == nullptr)
        return;
    HWND saved = static_cast<HWND>(GetPropW(window, savedFocusProperty));
    HWND target = nullptr;
    if (saved != nullptr && IsChild(dialog, saved) && IsWindowVisible(saved) && IsWindowEnabled(saved))
        target = saved;
    else
        target = firstFocusControl(dialog);
    if (target != nullptr)
        SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(target), TRUE);
}

// Keeps the keyboard in the shown dialog: when the window is active but no control holds the
// focus (disabling the control that held it drops the focus, and keys would then reach only the
// top-level window), the dialog's first control takes it.
void keepFocusInShownDialog(HWND topLevel)
{
    if (topLevel == nullptr || GetActiveWindow() != topLevel)
        return;
    HWND focus = GetFocus();
    if (focus == nullptr || focus == topLevel)
        passFocusToDialog(topLevel);
}

} // namespace

HWND findShownDialog(HWND topLevel)
{
    if (topLevel == nullptr)
        return nullptr;
    constexpr ATOM dialogClass = 32770; // the system dialog class "#32770"
    for (HWND child = GetWindow(topLevel, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (IsWindowVisible(child) && GetClassLongW(child, GCW_ATOM) == dialogClass)
            return child;
    }
    return nullptr;
}

LRESULT CALLBACK launcherWindowProc(HWND window, UINT message, WPARAM first, LPARAM second)
{
    switch (message) {
    case WM_DESTROY:
        RemovePropW(window, savedFocusProperty);
        if (RemovePropW(window, shownProperty) != nullptr)
            PostQuitMessage(0);
        break;
    case WM_ACTIVATE:
        if (LOWORD(first) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus != nullptr && IsChild(window, focus))
                SetPropW(window, savedFocusProperty, focus);
        }
        break;
    case WM_SETFOCUS:
        passFocusToDialog(window);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, first, second);
}

bool Win32WindowSystem::prepareTopLevelWindow(int iconId, bool maximise, bool fixedStyle, int width, int height)
{
    if (topLevel != nullptr && IsWindow(topLevel) != FALSE)
        return true;
    HINSTANCE module = GetModuleHandleW(nullptr);
    if (!registerWindowClass(module, iconId))
        return false;

    // Each half is taken separately, truncating (not (screen - width) / 2): the headless back end
    // computes the same expression, so both put the window on the same pixel for odd sizes,
    // and the placement tests of either back end compare exact positions.
    RECT rect{};
    rect.left = GetSystemMetrics(SM_CXSCREEN) / 2 - width / 2;
    rect.top = GetSystemMetrics(SM_CYSCREEN) / 2 - height / 2;
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    AdjustWindowRectEx(&rect, measuringStyle, FALSE, 0);

    topLevel = CreateWindowExW(0, windowClassName, L"", fixedStyle ? fixedWindowStyle : WS_OVERLAPPEDWINDOW, rect.left,
                               rect.top, rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, module, this);
    showMaximised = maximise;
    topLevelShown = false;
    return topLevel != nullptr;
}

bool Win32WindowSystem::createTopLevelWindow(const std::string& caption)
{
    if (topLevel == nullptr || IsWindow(topLevel) == FALSE)
        return false;
    const std::wstring wideCaption = widen(caption);
    SetWindowTextW(topLevel, wideCaption.c_str());
    SetPropW(topLevel, shownProperty, topLevel);
    topLevelShown = true;
    ShowWindow(topLevel, showMaximised ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    SetFocus(topLevel);
    return true;
}

void Win32WindowSystem::discardTopLevelWindow()
{
    if (topLevel == nullptr || topLevelShown)
        return;
    DestroyWindow(topLevel);
    topLevel = nullptr;
}

std::unique_ptr<IDlgWindow> Win32WindowSystem::createDialog(int templateId, AnchorMode anchorMode,
                                                            IDlgHandler& handler)
{
    const DialogTemplate* table = findDialogTemplate(templateId);
    const int cancelButtonId = table != nullptr ? table->cancelButtonId : IDCANCEL;
    auto dialog = std::make_unique<DlgWindow>(templateId, topLevel, anchorMode, handler, cancelButtonId);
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
    showMessageBox(caption, text, MB_OK | MB_ICONERROR);
}

void Win32WindowSystem::showWarningMessage(const std::string& caption, const std::string& text)
{
    showMessageBox(caption, text, MB_OK | MB_ICONWARNING);
}

void Win32WindowSystem::showInformationMessage(const std::string& caption, const std::string& text)
{
    showMessageBox(caption, text, MB_OK | MB_ICONINFORMATION);
}

bool Win32WindowSystem::askYesNo(const std::string& caption, const std::string& text)
{
    return showMessageBox(caption, text, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

int Win32WindowSystem::showMessageBox(const std::string& caption, const std::string& text, unsigned style)
{
    MSG quit{};
    const bool quitPending = PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;

    const std::wstring wideCaption = widen(caption);
    const std::wstring wideText = widen(text);
    const int answer = MessageBoxW(topLevel, wideText.c_str(), wideCaption.c_str(), style);

    if (quitPending)
        PostQuitMessage(static_cast<int>(quit.wParam));
    return answer;
}

int Win32WindowSystem::run()
{
    MSG message{};
    // GetMessageW answers -1 only for an invalid window handle, which a null filter cannot be;
    // the loop still ends on it rather than spinning. The dialogs are Unicode windows and the
    // dialog manager is asked in its Unicode form, so messages are fetched and dispatched as
    // Unicode too (an ANSI fetch would hand it character messages in the ANSI code page).
    while (true) {
        // Nothing queued, nothing left to paint (a pending paint is a message here too): the
        // window is complete on the screen, and the idle tasks run.
        if (!idleTasks.empty() && PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE) == FALSE) {
            std::vector<std::function<void()>> tasks;
            tasks.swap(idleTasks);
            for (std::function<void()>& task : tasks) {
                if (task)
                    task();
            }
            continue;
        }
        if (GetMessageW(&message, nullptr, 0, 0) <= 0)
            break;
        // The shown dialog's keyboard handling first: Tab, Shift+Tab, arrows, Enter, Esc and
        // Alt plus a mnemonic. It translates and dispatches every message it takes.
        HWND dialog = findShownDialog(topLevel);
        if (dialog == nullptr || !IsDialogMessageW(dialog, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        keepFocusInShownDialog(topLevel);
    }
    return static_cast<int>(message.wParam);
}

void Win32WindowSystem::runWhenIdle(std::function<void()> task)
{
    idleTasks.push_back(std::move(task));
}

} // namespace tarnwick::launcher::win32
