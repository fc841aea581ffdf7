// Implements the Win32 control back end of Win32Controls.h.
#include "launcher/win32/Win32Controls.h"

#include "launcher/win32/SystemLibrary.h"
#include "launcher/win32/Win32Text.h"

#include <windows.h>

#include <commctrl.h>
// The GUIDs of the accessibility property service, defined here (selectany) from the header.
#include <initguid.h>
#include <objbase.h>
#include <oleacc.h>

#include <algorithm>
#include <cwchar>
#include <vector>

namespace tarnwick::launcher::win32 {

namespace {

// COM, from the system folder's ole32 at the first locked control: the launcher does not import
// it, so that a start without a locked control never loads it (with the libraries it pulls in)
// before its window shows.
struct Com {
    using Initialize = HRESULT(WINAPI*)(LPVOID, DWORD);
    using CreateInstance = HRESULT(WINAPI*)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*);
    using Uninitialize = void(WINAPI*)();
    Initialize initialize = nullptr;
    CreateInstance createInstance = nullptr;
    Uninitialize uninitialize = nullptr;
};

const Com& com()
{
    static const Com functions = [] {
        Com loaded;
        loaded.initialize = reinterpret_cast<Com::Initialize>(systemFunction(L"ole32.dll", "CoInitializeEx"));
        loaded.createInstance =
            reinterpret_cast<Com::CreateInstance>(systemFunction(L"ole32.dll", "CoCreateInstance"));
        loaded.uninitialize = reinterpret_cast<Com::Uninitialize>(systemFunction(L"ole32.dll", "CoUninitialize"));
        if (loaded.initialize == nullptr || loaded.createInstance == nullptr || loaded.uninitialize == nullptr)
            return Com{};
        return loaded;
    }();
    return functions;
}

HWND toWindow(DialogHandle dialog)
{
    return static_cast<HWND>(dialog);
}

// The control window, or null for a null dialog or an id the dialog lacks.
HWND control(DialogHandle dialog, int id)
{
    if (dialog == nullptr)
        return nullptr;
    return GetDlgItem(toWindow(dialog), id);
}

// Combo results: every negative answer (CB_ERR, CB_ERRSPACE) is an error.
int comboResult(LRESULT result)
{
    return result < 0 ? comboError : static_cast<int>(result);
}

// The class name without a side-by-side version prefix ("6.0.x.y!Button" gives "Button").
std::wstring baseClassName(HWND window)
{
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    const wchar_t* bang = std::wcsrchr(name, L'!');
    return bang != nullptr ? std::wstring(bang + 1) : std::wstring(name);
}

// Widens the drop-down list of a combo box so that text fits in it, measured in the control's
// own font, with room for the list's scroll bar and frame; up to the width of the work area of
// the monitor the combo box is on. Never narrows the list.
void fitDroppedWidth(HWND combo, const std::wstring& text)
{
    if (combo == nullptr || text.empty())
        return;
    HDC context = GetDC(combo);
    if (context == nullptr)
        return;
    HGDIOBJ previous = SelectObject(context, reinterpret_cast<HGDIOBJ>(SendMessageW(combo, WM_GETFONT, 0, 0)));
    SIZE extent{};
    const BOOL measured = GetTextExtentPoint32W(context, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(context, previous);
    ReleaseDC(combo, context);
    if (measured == FALSE)
        return;
    // The list draws its entries a few pixels in from its frame, and a long list has a scroll bar.
    constexpr int entryPadding = 6;
    int width = extent.cx + GetSystemMetrics(SM_CXVSCROLL) + 2 * GetSystemMetrics(SM_CXEDGE) + entryPadding;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(combo, MONITOR_DEFAULTTONEAREST), &monitor) != FALSE)
        width = std::min<int>(width, monitor.rcWork.right - monitor.rcWork.left);
    if (width > static_cast<int>(SendMessageW(combo, CB_GETDROPPEDWIDTH, 0, 0)))
        SendMessageW(combo, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width), 0);
}

} // namespace

ControlKind Win32ControlBackend::getControlKind(DialogHandle dialog, int id)
{
    HWND window = control(dialog, id);
    if (window == nullptr)
        return ControlKind::none;
    const std::wstring className = baseClassName(window);
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    if (_wcsicmp(className.c_str(), L"Button") == 0) {
        switch (style & BS_TYPEMASK) {
        case BS_DEFPUSHBUTTON:
            return ControlKind::defaultPushButton;
        case BS_PUSHBUTTON:
            return ControlKind::pushButton;
        case BS_AUTOCHECKBOX:
            return ControlKind::autoCheckBox;
        case BS_GROUPBOX:
            return ControlKind::groupBox;
        default:
            return ControlKind::none;
        }
    }
    if (_wcsicmp(className.c_str(), L"ComboBox") == 0)
        return ControlKind::comboBox;
    if (_wcsicmp(className.c_str(), L"Static") == 0)
        return (style & SS_TYPEMASK) == SS_BITMAP ? ControlKind::staticBitmap : ControlKind::staticText;
    return ControlKind::none;
}

void Win32ControlBackend::comboReset(DialogHandle dialog, int id)
{
    HWND combo = control(dialog, id);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    // Back to the width of the control itself (the smallest a drop-down list can have).
    SendMessageW(combo, CB_SETDROPPEDWIDTH, 0, 0);
}

int Win32ControlBackend::comboAdd(DialogHandle dialog, int id, const std::string& text)
{
    HWND combo = control(dialog, id);
    const std::wstring wide = widen(text);
    const int index = comboResult(SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str())));
    // An open list as wide as its longest entry: a long mod name is read whole, not cut.
    if (index != comboError)
        fitDroppedWidth(combo, wide);
    return index;
}

int Win32ControlBackend::comboFindPrefix(DialogHandle dialog, int id, const std::string& text)
{
    const std::wstring wide = widen(text);
    return comboResult(SendMessageW(control(dialog, id), CB_FINDSTRING, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(wide.c_str())));
}

int Win32ControlBackend::comboSelectPrefix(DialogHandle dialog, int id, const std::string& text)
{
    const std::wstring wide = widen(text);
    return comboResult(SendMessageW(control(dialog, id), CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(wide.c_str())));
}

int Win32ControlBackend::comboGetCurrent(DialogHandle dialog, int id)
{
    return comboResult(SendMessageA(control(dialog, id), CB_GETCURSEL, 0, 0));
}

int Win32ControlBackend::comboSetCurrent(DialogHandle dialog, int id, int index)
{
    return comboResult(SendMessageA(control(dialog, id), CB_SETCURSEL, static_cast<WPARAM>(index), 0));
}

std::string Win32ControlBackend::comboGetText(DialogHandle dialog, int id, int index)
{
    HWND window = control(dialog, id);
    const LRESULT length = SendMessageA(window, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length <= 0)
        return std::string();
    // CB_GETLBTEXT takes no buffer size: the buffer must hold the whole entry. The length an
    // "A" query reports for a UTF-16 control counts characters or bytes depending on the
    // system; three bytes per character cover every code page the text can be converted to.
    constexpr std::size_t limit = 255;
    const std::size_t size = std::max<std::size_t>(limit + 1, (static_cast<std::size_t>(length) + 1) * 3);
    std::vector<char> buffer(size, '\0');
    const LRESULT copied = SendMessageA(window, CB_GETLBTEXT, static_cast<WPARAM>(index),
                                        reinterpret_cast<LPARAM>(buffer.data()));
    if (copied <= 0)
        return std::string();
    buffer[limit] = '\0';
    return std::string(buffer.data());
}

std::uintptr_t Win32ControlBackend::comboGetItemData(DialogHandle dialog, int id, int index)
{
    return static_cast<std::uintptr_t>(
        SendMessageA(control(dialog, id), CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

bool Win32ControlBackend::comboSetItemData(DialogHandle dialog, int id, int index, std::uintptr_t data)
{
    return SendMessageA(control(dialog, id), CB_SETITEMDATA, static_cast<WPARAM>(index),
                        static_cast<LPARAM>(data)) != CB_ERR;
}

int Win32ControlBackend::comboGetCount(DialogHandle dialog, int id)
{
    return comboResult(SendMessageA(control(dialog, id), CB_GETCOUNT, 0, 0));
}

void Win32ControlBackend::setCheckState(DialogHandle dialog, int id, CheckState state)
{
    if (dialog == nullptr)
        return;
    CheckDlgButton(toWindow(dialog), id, static_cast<UINT>(state));
}

CheckState Win32ControlBackend::getCheckState(DialogHandle dialog, int id)
{
    if (dialog == nullptr)
        return CheckState::unchecked;
    switch (IsDlgButtonChecked(toWindow(dialog), id)) {
    case BST_CHECKED:
        return CheckState::checked;
    case BST_INDETERMINATE:
        return CheckState::indeterminate;
    default:
        return CheckState::unchecked;
    }
}

std::string Win32ControlBackend::getControlText(DialogHandle dialog, int id)
{
    char buffer[255] = {};
    SendMessageA(control(dialog, id), WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
    buffer[sizeof buffer - 1] = '\0';
    return std::string(buffer);
}

void Win32ControlBackend::setControlText(DialogHandle dialog, int id, const std::string& text)
{
    const std::wstring wide = widen(text);
    SendMessageW(control(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

void Win32ControlBackend::setFocus(DialogHandle dialog, int id)
{
    HWND window = control(dialog, id);
    if (window != nullptr)
        SetFocus(window);
}

int Win32ControlBackend::getFocusedControl(DialogHandle dialog)
{
    HWND focused = GetFocus();
    HWND owner = static_cast<HWND>(dialog);
    if (focused == nullptr || owner == nullptr)
        return 0;
    // A control's own child (the list of an open combo box) counts as the control.
    while (focused != nullptr && GetParent(focused) != owner)
        focused = GetParent(focused) != nullptr && GetParent(focused) != GetDesktopWindow() ? GetParent(focused)
                                                                                              : nullptr;
    return focused != nullptr ? GetDlgCtrlID(focused) : 0;
}

void Win32ControlBackend::setVisible(DialogHandle dialog, int id, bool visible)
{
    HWND window = control(dialog, id);
    if (window != nullptr)
        ShowWindow(window, visible ? SW_SHOW : SW_HIDE);
}

bool Win32ControlBackend::isVisible(DialogHandle dialog, int id)
{
    HWND window = control(dialog, id);
    return window != nullptr && IsWindowVisible(window) != FALSE;
}

void Win32ControlBackend::setEnabled(DialogHandle dialog, int id, bool enabled)
{
    HWND window = control(dialog, id);
    if (window != nullptr)
        EnableWindow(window, enabled ? TRUE : FALSE);
}

bool Win32ControlBackend::isEnabled(DialogHandle dialog, int id)
{
    HWND window = control(dialog, id);
    return window != nullptr && IsWindowEnabled(window) != FALSE;
}

void Win32ControlBackend::setToolTip(DialogHandle dialog, int id, const std::string& text)
{
    HWND window = control(dialog, id);
    if (window == nullptr)
        return;
    setAccessibleDescription(window, text);
    HWND owner = toWindow(dialog);
    HWND tip = static_cast<HWND>(getToolTipWindow(dialog));
    if (tip != nullptr && IsWindow(tip) == FALSE)
        tip = nullptr; // ended with a dialog that had the same handle
    if (tip == nullptr) {
        if (text.empty())
            return;
        INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
        InitCommonControlsEx(&classes);
        tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
        if (tip == nullptr)
            return;
        toolTips[dialog] = tip;
    }

    // The control's rectangle in the dialog's client coordinates; the templates never move
    // their controls, so it stays valid.
    RECT area{};
    GetWindowRect(window, &area);
    MapWindowPoints(nullptr, owner, reinterpret_cast<POINT*>(&area), 2);

    TTTOOLINFOW info{};
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    info.uFlags = TTF_SUBCLASS;
    info.hwnd = owner;
    info.uId = static_cast<UINT_PTR>(id);
    info.rect = area;
    SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    if (text.empty())
        return;
    std::wstring wide = widen(text);
    info.lpszText = wide.data();
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

Win32ControlBackend::~Win32ControlBackend()
{
    if (propertyService != nullptr)
        static_cast<IAccPropServices*>(propertyService)->Release();
    if (comInitialised)
        com().uninitialize();
}

void Win32ControlBackend::setAccessibleDescription(void* control, const std::string& text)
{
    // Nothing was ever described before the service exists, so there is nothing to clear; the
    // start-up (every control's lock state shown, most of them free) then never pays for COM.
    if (text.empty() && !propertyServiceTried)
        return;
    if (!propertyServiceTried) {
        propertyServiceTried = true;
        // S_FALSE: already initialised on this thread, which still needs its own uninitialise.
        if (com().initialize == nullptr)
            return; // no COM on this system: the tooltip and the hint line remain
        const HRESULT initialised = com().initialize(nullptr, COINIT_APARTMENTTHREADED);
        comInitialised = initialised == S_OK || initialised == S_FALSE;
        IAccPropServices* service = nullptr;
        if (SUCCEEDED(com().createInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                           IID_IAccPropServices, reinterpret_cast<void**>(&service))))
            propertyService = service;
    }
    if (propertyService == nullptr)
        return; // no property service on this system: the tooltip and the hint line remain
    auto* service = static_cast<IAccPropServices*>(propertyService);
    HWND window = static_cast<HWND>(control);
    if (text.empty()) {
        const MSAAPROPID description = PROPID_ACC_DESCRIPTION;
        service->ClearHwndProps(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &description, 1);
        return;
    }
    const std::wstring wide = widen(text);
    service->SetHwndPropStr(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_DESCRIPTION,
                            wide.c_str());
}

void* Win32ControlBackend::getToolTipWindow(DialogHandle dialog) const
{
    const auto found = toolTips.find(dialog);
    return found != toolTips.end() ? found->second : nullptr;
}

} // namespace tarnwick::launcher::win32
