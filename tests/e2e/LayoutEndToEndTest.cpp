// End-to-end scenarios of what the player sees of the dialogs' layout: the open mod list is as
// wide as its longest entry, and at 192 DPI, in every language, with controls locked and free,
// every control's text fits its control in the dialog's own font, no control overlaps another
// and the line that names the locked controls sits below them.
#include "PlayerDriver.h"
#include "ScenarioSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace e2e;

namespace {

constexpr int modCombo = 1049, lockedHintLine = 1061, vsyncCheckBox = 1025, graphicsGroup = 1040;
constexpr int eaxCheckBox = 1023;

const std::wstring longModName = L"The Extraordinarily Long Night of the Seven Moons - Director's Cut Edition";

// The work area of the monitor the window is on, in pixels.
RECT workAreaOf(HWND window)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcWork;
}

// The width of text in the font, drawn on one line with its mnemonic marks as a control draws
// them (the '&' itself takes no room).
int textWidth(HFONT font, const std::wstring& text)
{
    HDC context = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(context, font);
    RECT area{0, 0, 0, 0};
    DrawTextW(context, text.c_str(), static_cast<int>(text.size()), &area, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(context, previous);
    ReleaseDC(nullptr, context);
    return area.right - area.left;
}

// The height of text wrapped into width, as a static text control wraps it.
int wrappedHeight(HFONT font, const std::wstring& text, int width)
{
    HDC context = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(context, font);
    RECT area{0, 0, width, 0};
    DrawTextW(context, text.c_str(), static_cast<int>(text.size()), &area, DT_CALCRECT | DT_WORDBREAK);
    SelectObject(context, previous);
    ReleaseDC(nullptr, context);
    return area.bottom - area.top;
}

// A control's rectangle in its dialog's client coordinates.
RECT rectInDialog(HWND control)
{
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

std::vector<HWND> visibleControls(HWND dialog)
{
    std::vector<HWND> found;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (IsWindowVisible(child))
            found.push_back(child);
    }
    return found;
}

struct ListSearch {
    DWORD processId;
    HWND found;
};

// The visible drop-down list window (class "ComboLBox") of that process, or null.
HWND openComboList(DWORD processId)
{
    ListSearch search{processId, nullptr};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto* search = reinterpret_cast<ListSearch*>(parameter);
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == search->processId && IsWindowVisible(window) && _wcsicmp(name, L"ComboLBox") == 0) {
                search->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring className(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    const std::wstring text = name;
    const std::size_t bang = text.rfind(L'!');
    return bang == std::wstring::npos ? text : text.substr(bang + 1);
}

// A registry value of the current user set while the object lives, then put back (or removed
// when it was not there).
class RegistryValue {
public:
    RegistryValue(const wchar_t* path, const wchar_t* name, DWORD type, const void* data, DWORD size) : name(name)
    {
        if (RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key,
                            nullptr) != ERROR_SUCCESS) {
            key = nullptr;
            return;
        }
        DWORD previousSize = 0;
        if (RegQueryValueExW(key, name, nullptr, &previousType, nullptr, &previousSize) == ERROR_SUCCESS) {
            previous.resize(previousSize);
            hadValue = RegQueryValueExW(key, name, nullptr, &previousType, previous.data(), &previousSize) == ERROR_SUCCESS;
        }
        if (data != nullptr)
            RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
        else
            RegDeleteValueW(key, name);
    }
    ~RegistryValue()
    {
        if (key == nullptr)
            return;
        if (hadValue)
            RegSetValueExW(key, name, 0, previousType, previous.data(), static_cast<DWORD>(previous.size()));
        else
            RegDeleteValueW(key, name);
        RegCloseKey(key);
    }
    RegistryValue(const RegistryValue&) = delete;
    RegistryValue& operator=(const RegistryValue&) = delete;

private:
    HKEY key = nullptr;
    const wchar_t* name;
    DWORD previousType = REG_NONE;
    std::vector<BYTE> previous;
    bool hadValue = false;
};

// The look in which disabled labels were seen clipped: the system DPI (LogPixels) and no
// visual theme (Wine's classic look: disabled text drawn embossed), for the processes started
// while it lives.
class ClassicLookAt {
public:
    explicit ClassicLookAt(DWORD dpi)
        : systemDpi(L"Control Panel\\Desktop", L"LogPixels", REG_DWORD, &dpi, sizeof dpi),
          themeActive(themeKey, L"ThemeActive", REG_SZ, L"0", sizeof L"0"),
          themeFile(themeKey, L"DllName", REG_SZ, nullptr, 0)
    {
    }

private:
    static constexpr const wchar_t* themeKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager";
    RegistryValue systemDpi;
    RegistryValue themeActive;
    RegistryValue themeFile;
};

// The dialogs' font as the dialog manager makes it from the templates' "8, Verdana" at dpi:
// text measured in it has the width the launcher's controls draw it with. (Under Wine,
// WM_GETFONT sent from this process answers 0 for the launcher's controls, and a font handle
// of another process could not be selected here anyway.)
HFONT dialogFont(int dpi)
{
    return CreateFontW(-MulDiv(8, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Verdana");
}

// Every visible control of the dialog shows its whole text in the dialog's font at dpi, and
// no two visible controls overlap (a group box holds the controls inside it).
void expectTextsFitAndNothingOverlaps(HWND dialog, int dpi, const std::string& where)
{
    SCOPED_TRACE(where);
    HFONT font = dialogFont(dpi);
    ASSERT_NE(font, nullptr);
    // The classic check box: its square (13 pixels at 96 DPI), the gap before the text, and one
    // pixel more for the shadow of a disabled text, drawn one pixel right of the text.
    const int checkGlyph = MulDiv(13 + 4, dpi, 96) + 1;
    const int buttonFrame = MulDiv(2 * 3, dpi, 96);
    RECT client{};
    GetClientRect(dialog, &client);
    const std::vector<HWND> controls = visibleControls(dialog);
    for (HWND control : controls) {
        const int id = GetDlgCtrlID(control);
        const RECT rect = rectInDialog(control);
        EXPECT_TRUE(rect.left >= 0 && rect.top >= 0 && rect.right <= client.right && rect.bottom <= client.bottom)
            << "control " << id << " leaves the dialog";
        const std::wstring kind = className(control);
        const LONG style = GetWindowLongW(control, GWL_STYLE);
        const std::wstring text = windowText(control);
        if (text.empty() || _wcsicmp(kind.c_str(), L"ComboBox") == 0 || (style & SS_TYPEMASK) == SS_BITMAP)
            continue;
        const int width = rect.right - rect.left;
        const int height = rect.bottom - rect.top;
        const int needed = textWidth(font, text);
        const std::string label = "control " + std::to_string(id) + " \"" + toUtf8(text) + "\" (" +
                                  (IsWindowEnabled(control) ? "enabled" : "disabled") + ")";
        if (_wcsicmp(kind.c_str(), L"Button") == 0) {
            switch (style & BS_TYPEMASK) {
            case BS_AUTOCHECKBOX:
            case BS_CHECKBOX:
                EXPECT_LE(needed + checkGlyph, width) << label;
                break;
            case BS_GROUPBOX:
                EXPECT_LE(needed + 2 * buttonFrame, width) << label;
                break;
            default:
                EXPECT_LE(needed + 2 * buttonFrame, width) << label;
                break;
            }
        } else if (needed > width) {
            // A static text wraps: every line must show.
            EXPECT_LE(wrappedHeight(font, text, width), height) << label << " is cut off at the bottom";
        }
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const RECT a = rectInDialog(controls[i]);
            const RECT b = rectInDialog(controls[j]);
            RECT both{};
            if (IntersectRect(&both, &a, &b) == FALSE)
                continue;
            // A control inside a group box belongs to it.
            const bool aHoldsB = className(controls[i]) == L"Button" &&
                                 (GetWindowLongW(controls[i], GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX &&
                                 EqualRect(&both, &b);
            const bool bHoldsA = className(controls[j]) == L"Button" &&
                                 (GetWindowLongW(controls[j], GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX &&
                                 EqualRect(&both, &a);
            EXPECT_TRUE(aHoldsB || bHoldsA) << "controls " << GetDlgCtrlID(controls[i]) << " and "
                                           << GetDlgCtrlID(controls[j]) << " overlap";
        }
    }
    DeleteObject(font);
}

void writeFile(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

} // namespace

TEST(LayoutEndToEnd, TheOpenModListIsAsWideAsItsLongestEntry)
{
    const fs::path game = prepareGameDirectory("layout-long-mod-name", "");
    writeFile(game / "mods" / "longnight" / "description.txt", toUtf8(longModName) + "\nA night without end.\n");
    RunningLauncher run;
    ASSERT_NO_FATAL_FAILURE(startLauncher(game, run));
    const std::vector<std::wstring> entries = comboEntries(run.launchDialog, modCombo);
    ASSERT_NE(std::find(entries.begin(), entries.end(), longModName), entries.end()) << "the long name is not listed";

    // The player opens the list with the mouse (a click on the closed box) and reads it.
    HWND combo = GetDlgItem(run.launchDialog, modCombo);
    ASSERT_TRUE(bringToForeground(run.window, actionTimeout));
    RECT closed{};
    GetWindowRect(combo, &closed);
    // A click that the window system loses under load (the list stays closed) is tried again,
    // from the closed box, up to three times.
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        ASSERT_TRUE(bringToForeground(run.window, actionTimeout));
        SetCursorPos((closed.left + closed.right) / 2, (closed.top + closed.bottom) / 2);
        INPUT clickInput[2]{};
        clickInput[0].type = INPUT_MOUSE;
        clickInput[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        clickInput[1].type = INPUT_MOUSE;
        clickInput[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        ASSERT_EQ(SendInput(2, clickInput, sizeof(INPUT)), 2u);
        opened = waitForCondition(actionTimeout, [&] { return SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; });
    }
    ASSERT_TRUE(opened) << "three clicks did not open the list";
    // The open list: a visible top-level list window of the launcher's process.
    HWND list = nullptr;
    ASSERT_TRUE(waitForCondition(actionTimeout, [&] {
        list = openComboList(run.process.id());
        return list != nullptr;
    })) << "no open list window";
    RECT open{};
    GetWindowRect(list, &open);
    Sleep(300);
    EXPECT_TRUE(saveScreenshot(GetDesktopWindow(), screenshotPath("layout-open-mod-list")));

    // The measure: the entry in the dialog's font (the list's own), with room for the list's
    // frame.
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    HFONT font = dialogFont(dpi);
    const int extent = textWidth(font, longModName);
    DeleteObject(font);
    const RECT work = workAreaOf(combo);
    EXPECT_GT(open.right - open.left, closed.right - closed.left) << "the open list is no wider than the box";
    EXPECT_GE(open.right - open.left, extent + 2 * GetSystemMetrics(SM_CXEDGE)) << "the long name is cut";
    EXPECT_LE(open.right - open.left, work.right - work.left) << "wider than the screen's work area";

    ASSERT_TRUE(pressKey(run.window, VK_ESCAPE)); // closes the list, keeps the choice
    ASSERT_TRUE(waitForCondition(actionTimeout, [&] { return SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) == 0; }));
    closeWindow(run.window);
    EXPECT_EQ(run.process.waitForExit(actionTimeout), 0);
}

TEST(LayoutEndToEnd, At192DpiEveryTextFitsItsControlInEachLanguageLockedAndFree)
{
    constexpr int dpi = 192;
    const ClassicLookAt look(dpi);
    const struct {
        const char* name;
        int language;
    } languages[] = {{"en", 0}, {"de", 1}, {"fr", 2}};
    for (const auto& language : languages) {
        for (const bool locked : {true, false}) {
            const std::string name = std::string(language.name) + (locked ? "-locked" : "-free");
            SCOPED_TRACE(name);
            const fs::path game = prepareGameDirectory("layout-192dpi-" + name, "");
            const std::string code = std::to_string(language.language);
            writeFile(game / "config" / "options.txt",
                      "Locale\n{\n   menu_language = " + code + "\n   speech_language = " + code +
                          "\n   subtitle_language = " + code + "\n}\n");
            // Locked: the game's own locks (environmental audio), vertical sync and the
            // resolution besides; free: nothing locked at all.
            writeFile(game / "data" / "misc" / "locked_game_options.txt",
                      locked ? "Display\n{\n   screen_width = 1024\n   screen_height = 768\n   render_use_vsync = 1\n}\n"
                               "Sounds\n{\n   sound_use_eax = 0\n}\n"
                             : "// nothing locked\n");
            RunningLauncher run;
            ASSERT_NO_FATAL_FAILURE(startLauncher(game, run));
            RECT dialogRect{};
            GetClientRect(run.launchDialog, &dialogRect);
            ASSERT_GT(dialogRect.right, 700) << "the launcher does not run at 192 DPI";
            EXPECT_EQ(isEnabled(run.launchDialog, vsyncCheckBox), !locked);
            EXPECT_EQ(isVisible(run.launchDialog, lockedHintLine), locked);
            if (locked) {
                // The line sits below the graphics group.
                EXPECT_GE(rectInDialog(GetDlgItem(run.launchDialog, lockedHintLine)).top,
                          rectInDialog(GetDlgItem(run.launchDialog, graphicsGroup)).bottom);
            }
            expectTextsFitAndNothingOverlaps(run.launchDialog, dpi, "launch dialog");
            EXPECT_TRUE(saveScreenshot(run.window, screenshotPath("layout-192dpi-" + name + "-launch")));

            ASSERT_TRUE(click(run.launchDialog, 1026));
            HWND advanced = waitForDialog(run.window, DialogKind::advanced, actionTimeout);
            ASSERT_NE(advanced, nullptr);
            EXPECT_EQ(isEnabled(advanced, eaxCheckBox), !locked);
            expectTextsFitAndNothingOverlaps(advanced, dpi, "advanced dialog");
            EXPECT_TRUE(saveScreenshot(run.window, screenshotPath("layout-192dpi-" + name + "-advanced")));
            closeWindow(run.window);
            EXPECT_EQ(run.process.waitForExit(actionTimeout), 0);
        }
    }
}

int main(int argc, char** argv)
{
    return runScenarios(argc, argv, "layout_e2e_driver");
}
