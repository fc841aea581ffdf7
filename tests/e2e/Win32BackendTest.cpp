// The Win32 back end in-process, on the launcher's own resources: the dialog templates against
// the control tables the headless back end uses, the other resources, the top-level window and
// dialogs (creation, show/hide notifications, cancel, anchoring, fitting), the control
// operations on real controls (the contract cases shared with the headless back end), the error
// box with a quit request pending, and the shell.
#include "ControlContract.h"

#include "launcher/DialogTemplates.h"
#include "launcher/win32/Win32Controls.h"
#include "launcher/win32/Win32Shell.h"
#include "launcher/win32/Win32WindowSystem.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace tarnwick::launcher;

namespace {

// ---- Dialog template resources -------------------------------------------------------------

struct ParsedControl {
    DWORD style = 0;
    int id = 0;
    int x = 0, y = 0, width = 0, height = 0;
    WORD classOrdinal = 0; // 0x80 button, 0x85 combo box, 0x82 static; 0 for a class name
    // Filled only when the class field is a string; classOrdinal is then 0, which is how a name is
    // told apart from a predefined class.
    std::wstring className;
    std::wstring text;
    int textOrdinal = -1; // a resource id given as the text (the logo's bitmap)
};

// The header fields of a DLGTEMPLATEEX that the table test compares; the help id, extended style,
// font weight, italic flag and character set are read past and not kept.
struct ParsedDialog {
    DWORD style = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int pointSize = 0;
    std::wstring font;
    std::wstring title;
    std::vector<ParsedControl> controls;
};

// Reads a template's fields one after another from a cursor that only moves forward, except for
// the one step back in nameOrOrdinal. It knows no end of the data, so the counts read from the
// template itself decide how far it goes. Values are copied with memcpy in the machine's byte
// order, so no field has to be aligned in memory.
class TemplateReader {
public:
    explicit TemplateReader(const BYTE* data) : data(data) {}
    WORD word() { WORD v; std::memcpy(&v, data + offset, 2); offset += 2; return v; }
    DWORD dword() { DWORD v; std::memcpy(&v, data + offset, 4); offset += 4; return v; }
    short shortValue() { return static_cast<short>(word()); }
    // Reads UTF-16 units up to the terminating zero, which is consumed but not kept; an empty
    // string costs exactly one word.
    std::wstring string()
    {
        std::wstring text;
        for (WORD c = word(); c != 0; c = word())
            text += static_cast<wchar_t>(c);
        return text;
    }
    // A name or ordinal field: 0 none, 0xFFFF followed by an ordinal, otherwise a string.
    void nameOrOrdinal(std::wstring& name, int& ordinal)
    {
        WORD first = word();
        // On 0, ordinal keeps whatever the caller put there (-1 in readDialogTemplate), so "no
        // field" stays apart from an ordinal of 0.
        if (first == 0)
            return;
        if (first == 0xFFFF) {
            ordinal = word();
            return;
        }
        // The first word was a character of the name: stepping back lets string() read it again as
        // the name's first character.
        offset -= 2;
        name = string();
    }
    // Rounds the offset up to a multiple of 4: 6 becomes 8, 8 stays 8 and 9 becomes 12. Each
    // control entry of a DLGTEMPLATEEX starts on such a boundary.
    void alignDword() { offset = (offset + 3) & ~std::size_t{3}; }

private:
    const BYTE* data;
    std::size_t offset = 0;
};

// Parses the RT_DIALOG resource templateId of this executable as a DLGTEMPLATEEX. A missing
// resource gives an empty ParsedDialog, which the table test then rejects through its control
// count unless the table has no controls.
ParsedDialog readDialogTemplate(int templateId)
{
    ParsedDialog dialog;
    HRSRC resource = FindResourceW(nullptr, MAKEINTRESOURCEW(templateId), MAKEINTRESOURCEW(5)); // RT_DIALOG
    if (resource == nullptr)
        return dialog;
    const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, resource)));
    TemplateReader in(data);
    EXPECT_EQ(in.word(), 1);      // DLGTEMPLATEEX version
    EXPECT_EQ(in.word(), 0xFFFF); // signature
    in.dword();                   // help id
    in.dword();                   // extended style
    dialog.style = in.dword();
    // The control count drives the loop below; x, y, width and height are signed 16-bit values in
    // dialog units.
    const int count = in.word();
    dialog.x = in.shortValue();
    dialog.y = in.shortValue();
    dialog.width = in.shortValue();
    dialog.height = in.shortValue();
    std::wstring ignored;
    int ignoredOrdinal = -1;
    in.nameOrOrdinal(ignored, ignoredOrdinal); // menu
    EXPECT_TRUE(ignored.empty());
    in.nameOrOrdinal(ignored, ignoredOrdinal); // class
    EXPECT_TRUE(ignored.empty());
    dialog.title = in.string();
    // The font block exists only when DS_SETFONT is set; without it pointSize stays 0 and font
    // stays empty.
    if (dialog.style & DS_SETFONT) {
        dialog.pointSize = in.word();
        in.word(); // weight
        // One word holds two bytes: the italic flag and the character set.
        in.word(); // italic, character set
        dialog.font = in.string();
    }
    for (int i = 0; i < count; ++i) {
        // Every control entry starts on a 4-byte boundary after the previous entry's
        // variable-length fields, so skipping this step would misread every control after the
        // first.
        in.alignDword();
        ParsedControl control;
        in.dword(); // help id
        in.dword(); // extended style
        control.style = in.dword();
        control.x = in.shortValue();
        control.y = in.shortValue();
        control.width = in.shortValue();
        control.height = in.shortValue();
        // In the extended template the control id is a full DWORD.
        control.id = static_cast<int>(in.dword());
        int classOrdinal = -1;
        in.nameOrOrdinal(control.className, classOrdinal);
        // A class given by name leaves classOrdinal at -1, which is stored as 0.
        control.classOrdinal = classOrdinal < 0 ? 0 : static_cast<WORD>(classOrdinal);
        // The text field is either a string (a caption) or an ordinal (a resource id, as the
        // logo's bitmap uses); textOrdinal stays -1 for a string.
        in.nameOrOrdinal(control.text, control.textOrdinal);
        // The creation-data size in bytes is skipped a word at a time, so an odd size is rounded
        // up: 0 skips nothing, 4 skips two words, 3 skips two words.
        const WORD extra = in.word();
        for (WORD b = 0; b < extra; b += 2)
            in.word();
        dialog.controls.push_back(control);
    }
    return dialog;
}

// Maps a parsed control to the ControlKind of the tables, by its class (an ordinal or a
// case-insensitive name) and its type style bits. Any class or style outside the kinds the tables
// use gives none, so a wrong style in a template shows up as a kind mismatch.
ControlKind kindOf(const ParsedControl& control)
{
    const bool isStatic = control.classOrdinal == 0x82 || _wcsicmp(control.className.c_str(), L"Static") == 0;
    const bool isButton = control.classOrdinal == 0x80 || _wcsicmp(control.className.c_str(), L"Button") == 0;
    const bool isCombo = control.classOrdinal == 0x85 || _wcsicmp(control.className.c_str(), L"ComboBox") == 0;
    if (isButton) {
        // BS_TYPEMASK isolates the button type, so flags such as WS_TABSTOP do not change the
        // kind.
        switch (control.style & BS_TYPEMASK) {
        case BS_DEFPUSHBUTTON: return ControlKind::defaultPushButton;
        case BS_PUSHBUTTON: return ControlKind::pushButton;
        case BS_AUTOCHECKBOX: return ControlKind::autoCheckBox;
        case BS_GROUPBOX: return ControlKind::groupBox;
        default: return ControlKind::none;
        }
    }
    // The low two style bits of a combo box are its type: 1 simple, 2 drop-down, 3 drop-down list.
    if (isCombo) {
        // An unsorted drop-down list with a vertical scroll bar.
        if ((control.style & 0x3) == CBS_DROPDOWNLIST && (control.style & WS_VSCROLL) && !(control.style & CBS_SORT))
            return ControlKind::comboBox;
        return ControlKind::none;
    }
    // A static of any type other than bitmap or left-aligned text falls through to none.
    if (isStatic) {
        if ((control.style & SS_TYPEMASK) == SS_BITMAP)
            return ControlKind::staticBitmap;
        if ((control.style & SS_TYPEMASK) == SS_LEFT)
            return ControlKind::staticText;
    }
    return ControlKind::none;
}

// Widens each byte to one wide character of the same value, so a table text matches the template's
// UTF-16 only when each of its characters is a single byte.
std::wstring widen(const char* text)
{
    std::wstring result;
    for (const char* p = text; *p != '\0'; ++p)
        result += static_cast<wchar_t>(static_cast<unsigned char>(*p));
    return result;
}

// Checks every dialog template compiled into this executable against the control table of the same
// id that the headless back end uses: header size, font and style first, then each control's kind,
// text, rectangle and flags.
TEST(Win32Resources, DialogTemplatesMatchTheControlTables)
{
    for (const DialogTemplate* table : templates()) {
        SCOPED_TRACE("template " + std::to_string(table->id));
        const ParsedDialog dialog = readDialogTemplate(table->id);
        ASSERT_EQ(dialog.controls.size(), table->controls.size());
        // Each template sits at the origin and has no title of its own.
        EXPECT_EQ(dialog.x, 0);
        EXPECT_EQ(dialog.y, 0);
        EXPECT_EQ(dialog.width, table->width);
        EXPECT_EQ(dialog.height, table->height);
        EXPECT_EQ(dialog.pointSize, table->fontPointSize);
        EXPECT_EQ(dialog.font, widen(table->fontName));
        EXPECT_TRUE(dialog.title.empty());
        // A child with a font; no caption, frame or visible flag.
        EXPECT_EQ(dialog.style & (WS_CHILD | DS_SETFONT), DWORD{WS_CHILD | DS_SETFONT});
        EXPECT_EQ(dialog.style & (WS_CAPTION | WS_BORDER | WS_DLGFRAME | WS_THICKFRAME | WS_VISIBLE | WS_POPUP),
                  DWORD{0});

        // The template lists the controls in reading (tab) order and the table in its own order:
        // they are compared as sets, every control of one matched by id with exactly one of the
        // other (the ids of a template are unique, the logo's -1 included).
        for (const ParsedControl& parsed : dialog.controls) {
            EXPECT_EQ(std::count_if(dialog.controls.begin(), dialog.controls.end(),
                                    [&](const ParsedControl& other) { return other.id == parsed.id; }),
                      1)
                << "control id " << parsed.id << " appears more than once in the template";
        }
        for (const ControlTemplate& expected : table->controls) {
            SCOPED_TRACE("control " + std::to_string(expected.id));
            // Controls are matched by id, not by position, since the template's order is the tab
            // order.
            const auto found = std::find_if(dialog.controls.begin(), dialog.controls.end(),
                                            [&](const ParsedControl& parsed) { return parsed.id == expected.id; });
            ASSERT_NE(found, dialog.controls.end()) << "missing from the template";
            const ParsedControl& actual = *found;
            EXPECT_EQ(kindOf(actual), expected.kind);
            // The logo is a bitmap static whose text field is the bitmap's resource ordinal
            // instead of a string.
            if (expected.kind == ControlKind::staticBitmap) {
                EXPECT_EQ(actual.textOrdinal, logoBitmapId);
            } else {
                EXPECT_EQ(actual.text, widen(expected.text));
            }
            EXPECT_EQ(actual.x, expected.x);
            EXPECT_EQ(actual.y, expected.y);
            EXPECT_EQ(actual.width, expected.width);
            EXPECT_EQ(actual.height, expected.height);
            // Visibility and the enabled state come from the template's style bits, so a control
            // the table marks hidden or disabled must be so from creation.
            EXPECT_EQ((actual.style & WS_VISIBLE) != 0, expected.visible);
            EXPECT_EQ((actual.style & WS_DISABLED) == 0, expected.enabled);
            EXPECT_NE(actual.style & WS_CHILD, DWORD{0});
        }
    }
}

// Copies a raw resource as bytes; SizeofResource gives the length, so no terminating zero is
// needed. A missing resource gives the empty text, on which every search below fails.
std::string resourceText(int id, int type)
{
    HRSRC resource = FindResourceW(nullptr, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(type));
    if (resource == nullptr)
        return std::string();
    const char* data = static_cast<const char*>(LockResource(LoadResource(nullptr, resource)));
    return std::string(data, SizeofResource(nullptr, resource));
}

// Loads the logo bitmap and the icon by their ids and checks that a version resource exists. It
// then searches the manifest text for the common controls version 6 dependency, the asInvoker
// level, system DPI awareness, the UTF-8 code page and long path awareness.
TEST(Win32Resources, LogoIconVersionAndManifestArePresent)
{
    HBITMAP logo = static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(logoBitmapId),
                                                   IMAGE_BITMAP, 0, 0, 0));
    ASSERT_NE(logo, nullptr);
    BITMAP info{};
    // GetObjectW fills in the BITMAP header; a bitmap that loaded but has no size fails the two
    // checks below.
    GetObjectW(logo, sizeof info, &info);
    EXPECT_GT(info.bmWidth, 0);
    EXPECT_GT(info.bmHeight, 0);
    // LoadImageW without LR_SHARED hands over a bitmap that the caller must delete.
    DeleteObject(logo);

    EXPECT_NE(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(launcherIconId)), nullptr);
    EXPECT_NE(FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(16)), nullptr); // RT_VERSION

    const std::string manifest = resourceText(1, 24); // RT_MANIFEST
    EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos);
    EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos);
    EXPECT_NE(manifest.find(">true</dpiAware>"), std::string::npos);
    EXPECT_NE(manifest.find(">system</dpiAwareness>"), std::string::npos);
    EXPECT_NE(manifest.find(">UTF-8</activeCodePage>"), std::string::npos);
    EXPECT_NE(manifest.find(">true</longPathAware>"), std::string::npos);
}

// ---- Windows, dialogs and controls ---------------------------------------------------------

struct RecordedMessage {
    // Keeps what the tests compare of each message: the dialog it was for, its number and its
    // first parameter; the second parameter is dropped.
    DialogHandle dialog;
    std::uint32_t message;
    FirstParam first;
};

// A dialog handler that stores every message in arrival order and returns 0 for each, so tests can
// count messages by number and read their first parameters.
class RecordingHandler : public IDlgHandler {
public:
    std::intptr_t handleMessage(DialogHandle dialog, std::uint32_t message, FirstParam first, SecondParam) override
    {
        messages.push_back({dialog, message, first});
        return 0;
    }
    // Counts the recorded messages with this number; clearing messages between steps lets a test
    // count only what one step caused.
    int count(std::uint32_t message) const
    {
        int n = 0;
        for (const RecordedMessage& m : messages)
            n += m.message == message ? 1 : 0;
        return n;
    }
    std::vector<RecordedMessage> messages;
};

// GetClientRect always reports left and top as 0, so right and bottom are the client width and
// height.
SIZE clientSize(HWND window)
{
    RECT rect{};
    GetClientRect(window, &rect);
    return SIZE{rect.right, rect.bottom};
}

// Each test gets its own top-level window, destroyed (with the quit request it posts removed)
// at the end.
class Win32Windows : public testing::Test {
protected:
    // Drains every queued message after the window is destroyed, the quit request included, so
    // that nothing is left on this thread's queue for the next test.
    void TearDown() override
    {
        if (windows.getTopLevelWindow() != nullptr)
            DestroyWindow(windows.getTopLevelWindow());
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    // The window system, the control back end and the recording handler live for one test; the
    // dialogs created with handler send their messages to it.
    win32::Win32WindowSystem windows;
    win32::Win32ControlBackend controls;
    RecordingHandler handler;
};

TEST_F(Win32Windows, TopLevelWindowHasTheClassCaptionFixedStyleAndClientSize)
{
    // The first argument is the icon resource; the last two are the client size the test expects
    // back, 410 by 345.
    ASSERT_TRUE(windows.prepareTopLevelWindow(launcherIconId, false, true, 410, 345));
    // The caption is given in UTF-8; the three bytes of U+2013 must arrive as one UTF-16
    // character.
    ASSERT_TRUE(windows.createTopLevelWindow("Velmora \xE2\x80\x93 Test"));
    HWND window = windows.getTopLevelWindow();
    EXPECT_EQ(FindWindowW(L"editor window", nullptr), window);
    wchar_t caption[64] = {};
    GetWindowTextW(window, caption, 64);
    EXPECT_STREQ(caption, L"Velmora \u2013 Test");
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    // A fixed-size window: caption, system menu and minimize box, but no sizing frame and no
    // maximize box.
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX), WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
    EXPECT_EQ(style & (WS_THICKFRAME | WS_MAXIMIZEBOX), 0);
    EXPECT_TRUE(IsWindowVisible(window));
    const SIZE client = clientSize(window);
    EXPECT_EQ(client.cx, 410);
    EXPECT_EQ(client.cy, 345);
}

TEST_F(Win32Windows, DialogIsCreatedHiddenAndReportsInitShowAndHide)
{
    ASSERT_TRUE(windows.prepareTopLevelWindow(launcherIconId, false, true, 410, 345));
    ASSERT_TRUE(windows.createTopLevelWindow("Test"));
    // Creating the dialog already delivers the init message to the handler, before any show.
    std::unique_ptr<IDlgWindow> dialog = windows.createDialog(launchDialogTemplateId, anchorBoth, handler);
    ASSERT_NE(dialog, nullptr);
    HWND hwnd = static_cast<HWND>(dialog->getHandle());
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(GetParent(hwnd), windows.getTopLevelWindow());
    EXPECT_FALSE(IsWindowVisible(hwnd));
    ASSERT_FALSE(handler.messages.empty());
    EXPECT_EQ(handler.count(msg::initDialog), 1);
    // Every message names the new dialog's own window as its handle.
    for (const RecordedMessage& m : handler.messages)
        EXPECT_EQ(m.dialog, hwnd);

    handler.messages.clear();
    dialog->show();
    EXPECT_TRUE(IsWindowVisible(hwnd));
    // show and hide each deliver one show notification, whose first parameter is 1 for shown and 0
    // for hidden.
    ASSERT_EQ(handler.count(msg::showWindow), 1);
    dialog->hide();
    EXPECT_FALSE(IsWindowVisible(hwnd));
    ASSERT_EQ(handler.count(msg::showWindow), 2);
    std::vector<FirstParam> shows;
    for (const RecordedMessage& m : handler.messages) {
        if (m.message == msg::showWindow)
            shows.push_back(m.first);
    }
    EXPECT_EQ(shows, (std::vector<FirstParam>{1, 0}));

    // An id for which no template exists gives no dialog.
    EXPECT_EQ(windows.createDialog(4711, anchorBoth, handler), nullptr);
}

TEST_F(Win32Windows, FitToDialogMakesTheDialogTheClientAreaAndCentresTheWindow)
{
    ASSERT_TRUE(windows.prepareTopLevelWindow(launcherIconId, false, true, 410, 345));
    ASSERT_TRUE(windows.createTopLevelWindow("Test"));
    std::unique_ptr<IDlgWindow> dialog = windows.createDialog(launchDialogTemplateId, anchorBoth, handler);
    ASSERT_NE(dialog, nullptr);
    const int width = dialog->getWidth();
    const int height = dialog->getHeight();
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    // fitToDialog sizes the client area exactly to the dialog and centres the outer window on the
    // desktop.
    windows.fitToDialog(width, height);
    HWND window = windows.getTopLevelWindow();
    const SIZE client = clientSize(window);
    EXPECT_EQ(client.cx, width);
    EXPECT_EQ(client.cy, height);
    RECT outer{}, desktop{};
    GetWindowRect(window, &outer);
    GetWindowRect(GetDesktopWindow(), &desktop);
    // Centring halves the free space with integer division: a 1024-pixel desktop and a 420-pixel
    // window give a left edge of 302.
    EXPECT_EQ(outer.left, (desktop.right - desktop.left - (outer.right - outer.left)) / 2);
    EXPECT_EQ(outer.top, (desktop.bottom - desktop.top - (outer.bottom - outer.top)) / 2);
}

TEST_F(Win32Windows, ResizedDialogIsAnchoredBackToTheParentsClientArea)
{
    ASSERT_TRUE(windows.prepareTopLevelWindow(launcherIconId, false, true, 410, 345));
    ASSERT_TRUE(windows.createTopLevelWindow("Test"));
    std::unique_ptr<IDlgWindow> dialog = windows.createDialog(advancedDialogTemplateId, anchorBoth, handler);
    ASSERT_NE(dialog, nullptr);
    HWND hwnd = static_cast<HWND>(dialog->getHandle());
    // Any size change of the dialog (here a smaller one, at another place) reaches WM_SIZE,
    // and the anchoring stretches it over the whole client area again.
    MoveWindow(hwnd, 5, 5, 100, 80, TRUE);
    const SIZE client = clientSize(windows.getTopLevelWindow());
    EXPECT_EQ(dialog->getWidth(), client.cx);
    EXPECT_EQ(dialog->getHeight(), client.cy);
    // At least two size messages reach the handler, the one caused by the move among them.
    EXPECT_GE(handler.count(msg::size), 2);

    // Only the width follows the parent with anchorMode 1.
    RecordingHandler other;
    std::unique_ptr<IDlgWindow> widthOnly = windows.createDialog(advancedDialogTemplateId, anchorWidth, other);
    ASSERT_NE(widthOnly, nullptr);
    MoveWindow(static_cast<HWND>(widthOnly->getHandle()), 0, 0, 100, 80, TRUE);
    // The width snaps back to the client width, while the height keeps the 80 that the move gave
    // it.
    EXPECT_EQ(widthOnly->getWidth(), client.cx);
    EXPECT_EQ(widthOnly->getHeight(), 80);
}

TEST_F(Win32Windows, CancelCommandNeverEndsTheModelessDialogAndBecomesTheCancelButtonWithoutControl2)
{
    ASSERT_TRUE(windows.prepareTopLevelWindow(launcherIconId, false, true, 410, 345));
    ASSERT_TRUE(windows.createTopLevelWindow("Test"));
    std::unique_ptr<IDlgWindow> dialog = windows.createDialog(launchDialogTemplateId, anchorBoth, handler);
    ASSERT_NE(dialog, nullptr);
    HWND hwnd = static_cast<HWND>(dialog->getHandle());
    dialog->show();
    handler.messages.clear();
    // The launch dialog's Cancel is control 2: the command reaches the handler unchanged and
    // the dialog stays as it is.
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_EQ(dialog->getHandle(), hwnd);
    ASSERT_EQ(handler.count(msg::command), 1);
    // loWord takes the command id from the first parameter's low word; the unchanged handle shows
    // that the modeless dialog was not ended.
    EXPECT_EQ(loWord(handler.messages.back().first), cmd::cancel);
    EXPECT_TRUE(IsWindowVisible(hwnd));

    // The advanced dialog has no control 2: command 2 (the dialog manager's Esc) is a click on
    // its Cancel button 1029, and only that reaches the handler.
    RecordingHandler other;
    std::unique_ptr<IDlgWindow> advanced = windows.createDialog(advancedDialogTemplateId, anchorBoth, other);
    ASSERT_NE(advanced, nullptr);
    HWND advancedWindow = static_cast<HWND>(advanced->getHandle());
    other.messages.clear();
    SendMessageW(advancedWindow, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ASSERT_EQ(other.count(msg::command), 1);
    EXPECT_EQ(loWord(other.messages.back().first), 1029);
    EXPECT_EQ(advanced->getHandle(), advancedWindow);
    // A disabled Cancel button is not pressed by Esc.
    EnableWindow(GetDlgItem(advancedWindow, 1029), FALSE);
    other.messages.clear();
    SendMessageW(advancedWindow, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    // With the button disabled, Esc reaches the handler not at all.
    EXPECT_EQ(other.count(msg::command), 0);
}

TEST_F(Win32Windows, ShownDialogTakesTheFocusOnItsDefaultButtonAndAHiddenOneGivesItUp)
{
    ASSERT_TRUE(windows.prepareTopLevelWindow(launcherIconId, false, true, 410, 345));
    ASSERT_TRUE(windows.createTopLevelWindow("Test"));
    RecordingHandler other;
    std::unique_ptr<IDlgWindow> launch = windows.createDialog(launchDialogTemplateId, anchorBoth, handler);
    std::unique_ptr<IDlgWindow> advanced = windows.createDialog(advancedDialogTemplateId, anchorBoth, other);
    ASSERT_NE(launch, nullptr);
    ASSERT_NE(advanced, nullptr);
    HWND launchWindow = static_cast<HWND>(launch->getHandle());
    HWND advancedWindow = static_cast<HWND>(advanced->getHandle());

    // Shown and focused, the launch dialog gives the focus to control 1, its default button.
    launch->show();
    launch->focusFirstControl();
    EXPECT_EQ(win32::findShownDialog(windows.getTopLevelWindow()), launchWindow);
    EXPECT_EQ(GetFocus(), GetDlgItem(launchWindow, 1));

    launch->hide();
    EXPECT_FALSE(IsChild(launchWindow, GetFocus())) << "a hidden control keeps the focus";
    EXPECT_EQ(win32::findShownDialog(windows.getTopLevelWindow()), nullptr);
    advanced->show();
    advanced->focusFirstControl();
    EXPECT_EQ(GetFocus(), GetDlgItem(advancedWindow, 1));

    // With the default button disabled, the first control that Tab reaches.
    advanced->hide();
    // The default button is disabled while the dialog is hidden, so focusFirstControl falls back
    // to the first tab stop, here Cancel 1029.
    EnableWindow(GetDlgItem(advancedWindow, 1), FALSE);
    advanced->show();
    advanced->focusFirstControl();
    EXPECT_EQ(GetFocus(), GetDlgItem(advancedWindow, 1029));

    // The top-level window passes the focus it receives on to the shown dialog.
    SetFocus(windows.getTopLevelWindow());
    EXPECT_TRUE(IsChild(advancedWindow, GetFocus()));
}

TEST_F(Win32Windows, TheLoopGivesAFocusThatFellOffADisabledControlBackToTheShownDialog)
{
    ASSERT_TRUE(windows.prepareTopLevelWindow(launcherIconId, false, true, 410, 345));
    ASSERT_TRUE(windows.createTopLevelWindow("Test"));
    std::unique_ptr<IDlgWindow> launch = windows.createDialog(launchDialogTemplateId, anchorBoth, handler);
    ASSERT_NE(launch, nullptr);
    HWND launchWindow = static_cast<HWND>(launch->getHandle());
    launch->show();
    launch->focusFirstControl();
    ASSERT_EQ(GetFocus(), GetDlgItem(launchWindow, 1));
    // The focus repair that follows needs the top-level window to be the active one.
    ASSERT_EQ(GetActiveWindow(), windows.getTopLevelWindow());

    // Disabling the control that holds the focus leaves no control with it.
    EnableWindow(GetDlgItem(launchWindow, 1), FALSE);
    EXPECT_FALSE(IsChild(launchWindow, GetFocus()));
    // GetMessage returns WM_QUIT only once no other posted message waits, so the loop handles the
    // WM_NULL first and gets one pass in which to put the focus back before it returns 0.
    PostMessageW(windows.getTopLevelWindow(), WM_NULL, 0, 0);
    PostQuitMessage(0);
    EXPECT_EQ(windows.run(), 0);
    EXPECT_EQ(GetFocus(), GetDlgItem(launchWindow, 2)) << "the first enabled control in tab order";
}

TEST_F(Win32Windows, ControlKindsMatchTheTablesAndAbsentIdsReachNothing)
{
    ASSERT_TRUE(windows.prepareTopLevelWindow(launcherIconId, false, true, 410, 345));
    ASSERT_TRUE(windows.createTopLevelWindow("Test"));
    for (const DialogTemplate* table : templates()) {
        SCOPED_TRACE("template " + std::to_string(table->id));
        std::unique_ptr<IDlgWindow> dialog = windows.createDialog(table->id, anchorBoth, handler);
        ASSERT_NE(dialog, nullptr);
        for (const ControlTemplate& control : table->controls) {
            EXPECT_EQ(controls.getControlKind(dialog->getHandle(), control.id), control.kind) << control.id;
            // Bitmap and combo controls have no table text to compare.
            if (control.kind != ControlKind::staticBitmap && control.kind != ControlKind::comboBox) {
                EXPECT_EQ(controls.getControlText(dialog->getHandle(), control.id), control.text) << control.id;
            }
        }
        // Ids that no template has must answer the kind none instead of failing.
        for (int absent : {1028, 1031, 1050, 1053, 1057})
            EXPECT_EQ(controls.getControlKind(dialog->getHandle(), absent), ControlKind::none) << absent;
    }
}

TEST_F(Win32Windows, ComboOperationsKeepOrderMatchPrefixesWithoutCaseAndCarryItemData)
{
    ASSERT_TRUE(windows.prepareTopLevelWindow(launcherIconId, false, true, 410, 345));
    ASSERT_TRUE(windows.createTopLevelWindow("Test"));
    std::unique_ptr<IDlgWindow> dialog = windows.createDialog(launchDialogTemplateId, anchorBoth, handler);
    ASSERT_NE(dialog, nullptr);
    DialogHandle d = dialog->getHandle();
    const int combo = 1013;
    // Runs the combo cases shared with the headless back end on the launch dialog's combo 1013.
    controlcontract::checkComboBox(controls, d);

    // UTF-8 texts reach the control as UTF-16.
    controls.comboAdd(d, combo, "Fran\xC3\xA7" "ais");
    wchar_t entry[32] = {};
    SendMessageW(GetDlgItem(static_cast<HWND>(d), combo), CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(entry));
    EXPECT_STREQ(entry, L"Fran\u00e7ais");
    // Prefix search ignores case: FRAN finds the entry at index 0, the index that the CB_GETLBTEXT
    // read above uses.
    EXPECT_EQ(controls.comboFindPrefix(d, combo, "FRAN"), 0);
}

TEST_F(Win32Windows, CheckBoxesAndTextsAndAbsentControls)
{
    ASSERT_TRUE(windows.prepareTopLevelWindow(launcherIconId, false, true, 410, 345));
    ASSERT_TRUE(windows.createTopLevelWindow("Test"));
    std::unique_ptr<IDlgWindow> dialog = windows.createDialog(launchDialogTemplateId, anchorBoth, handler);
    ASSERT_NE(dialog, nullptr);
    DialogHandle d = dialog->getHandle();

    // Check box 1025 starts unchecked and follows each setCheckState both ways.
    EXPECT_EQ(controls.getCheckState(d, 1025), CheckState::unchecked);
    controls.setCheckState(d, 1025, CheckState::checked);
    EXPECT_EQ(controls.getCheckState(d, 1025), CheckState::checked);
    controls.setCheckState(d, 1025, CheckState::unchecked);
    EXPECT_EQ(controls.getCheckState(d, 1025), CheckState::unchecked);

    // A text set in UTF-8 is read back from the window as UTF-16, and through the back end as
    // UTF-8 again.
    controls.setControlText(d, 1034, "Bildschirmaufl\xC3\xB6sung");
    wchar_t text[64] = {};
    GetWindowTextW(GetDlgItem(static_cast<HWND>(d), 1034), text, 64);
    EXPECT_STREQ(text, L"Bildschirmaufl\u00f6sung");
    controls.setControlText(d, 1034, "Language");
    EXPECT_EQ(controls.getControlText(d, 1034), "Language");

    // Ids the template lacks: setters reach nothing, queries answer 0, "" and unchecked.
    controlcontract::checkAbsentControls(controls, d);
    // Focusing an absent id must not fail, and focusing control 1 afterwards must put the focus
    // there.
    controls.setFocus(d, controlcontract::absentId);
    controls.setFocus(d, 1);
    EXPECT_EQ(GetFocus(), GetDlgItem(static_cast<HWND>(d), 1));
}

TEST_F(Win32Windows, MessageLoopEndsOnTheQuitRequestOfTheDestroyedWindow)
{
    ASSERT_TRUE(windows.prepareTopLevelWindow(launcherIconId, false, true, 410, 345));
    ASSERT_TRUE(windows.createTopLevelWindow("Test"));
    HWND window = windows.getTopLevelWindow();
    // Closing the window destroys it, and the quit request with code 0 that follows ends run().
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(windows.run(), 0);
    EXPECT_FALSE(IsWindow(window));
}

// The start-up builds its window unseen while it reads the game's data: discarded then (no game
// data), it asks nothing of the loop and takes its dialogs with it; captioned and shown, it is
// the same window, and closing it ends the loop; the idle task runs once everything is painted.
TEST_F(Win32Windows, APreparedWindowIsDiscardedUnseenOrShownAsTheSameWindow)
{
    ASSERT_TRUE(windows.prepareTopLevelWindow(launcherIconId, false, true, 410, 345));
    HWND unseen = windows.getTopLevelWindow();
    ASSERT_NE(unseen, nullptr);
    EXPECT_FALSE(IsWindowVisible(unseen));
    std::unique_ptr<IDlgWindow> dialog = windows.createDialog(launchDialogTemplateId, anchorBoth, handler);
    ASSERT_NE(dialog, nullptr);
    HWND child = static_cast<HWND>(dialog->getHandle());
    // The dialog object is released before the window that parents it is discarded.
    dialog.reset();
    windows.discardTopLevelWindow();
    EXPECT_EQ(windows.getTopLevelWindow(), nullptr);
    EXPECT_FALSE(IsWindow(unseen));
    EXPECT_FALSE(IsWindow(child));
    MSG quit{};
    EXPECT_FALSE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "a discarded window ends nothing";

    ASSERT_TRUE(windows.prepareTopLevelWindow(launcherIconId, false, true, 410, 345));
    HWND prepared = windows.getTopLevelWindow();
    ASSERT_TRUE(windows.createTopLevelWindow("Shown \xE2\x80\x93 Test"));
    // Creating after preparing reuses the prepared window instead of making a new one.
    EXPECT_EQ(windows.getTopLevelWindow(), prepared);
    EXPECT_TRUE(IsWindowVisible(prepared));
    wchar_t caption[64] = {};
    GetWindowTextW(prepared, caption, 64);
    EXPECT_STREQ(caption, L"Shown \u2013 Test");
    windows.discardTopLevelWindow();
    EXPECT_TRUE(IsWindow(prepared)) << "a shown window is not discarded";

    bool idleRan = false;
    // The idle task is what closes the window, so run() returning at all shows that the task ran
    // once the loop had started.
    windows.runWhenIdle([&] {
        idleRan = true;
        PostMessageW(prepared, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(windows.run(), 0);
    EXPECT_TRUE(idleRan);
    EXPECT_FALSE(IsWindow(prepared));
}

TEST_F(Win32Windows, ErrorBoxStaysOpenWhileAQuitRequestIsPendingAndTheRequestSurvives)
{
    ASSERT_TRUE(windows.prepareTopLevelWindow(launcherIconId, false, true, 410, 345));
    ASSERT_TRUE(windows.createTopLevelWindow("Quit Test"));
    const DWORD process = GetCurrentProcessId();
    std::atomic<bool> seen{false};
    // Answers the box from another thread, as a player would, once it has been open a while.
    std::thread player([&] {
        // Polls up to 200 times at 50 ms, about 10 seconds in all, for a visible #32770 box of
        // this process whose title is the error's title.
        for (int i = 0; i < 200; ++i) {
            HWND box = FindWindowW(L"#32770", L"Quit Test");
            DWORD owner = 0;
            if (box != nullptr)
                GetWindowThreadProcessId(box, &owner);
            if (box != nullptr && owner == process && IsWindowVisible(box)) {
                // After 300 ms the box must still be open; a box closed at once by the pending
                // quit request would leave seen false.
                Sleep(300);
                seen = IsWindowVisible(box) != FALSE;
                PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                return;
            }
            Sleep(50);
        }
    });
    // The quit request is queued before the box opens, so the box has to run its own loop with the
    // request pending.
    PostQuitMessage(7);
    windows.showErrorMessage("Quit Test", "The program could not be started. velmora.exe");
    player.join();
    EXPECT_TRUE(seen.load());
    MSG quit{};
    // The box must leave the quit request in the queue with its exit code 7 intact.
    ASSERT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(quit.wParam, 7u);
}

// ---- Shell ---------------------------------------------------------------------------------

TEST(Win32ShellTest, ReportsPathsFilesModesAndFailedStarts)
{
    win32::Win32Shell shell;
    const std::string exe = shell.getExecutablePath();
    ASSERT_GT(exe.size(), 4u);
    EXPECT_EQ(exe.substr(exe.size() - 4), ".exe");
    EXPECT_TRUE(shell.fileExists(exe));

    char directory[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, directory);
    // The shell's current directory must be the same text that the ANSI API returns.
    EXPECT_EQ(shell.getCurrentDirectory(), directory);

    const char* name = "win32_shell_probe.txt";
    // The probe file is removed first, so that a leftover file cannot make the first check pass.
    std::remove(name);
    EXPECT_FALSE(shell.fileExists(name));
    if (FILE* file = std::fopen(name, "w")) {
        std::fclose(file);
    }
    EXPECT_TRUE(shell.fileExists(name));
    std::remove(name);

    // Starting a program that does not exist reports false.
    EXPECT_FALSE(shell.execute("no_such_program_here.exe", ""));

    const std::vector<DisplayMode> modes = shell.getDisplayModes();
    ASSERT_FALSE(modes.empty());
    // A mode counts only when all three fields are set and its size equals the primary screen's.
    const std::uint32_t all = DisplayMode::bitsPerPixelField | DisplayMode::widthField | DisplayMode::heightField;
    bool current = false;
    for (const DisplayMode& mode : modes) {
        if ((mode.fields & all) == all && static_cast<int>(mode.width) == GetSystemMetrics(SM_CXSCREEN) &&
            static_cast<int>(mode.height) == GetSystemMetrics(SM_CYSCREEN))
            current = true;
    }
    EXPECT_TRUE(current) << "the screen's own size is among the modes";
}

} // namespace

// Not a fixture test: it builds its own window and, at the end, tears it down and drains the queue
// as the fixture's TearDown does.
TEST(Win32ControlsLocking, DisabledControlsKeepTheirStateLoseTheFocusAndCarryTheirHint)
{
    win32::Win32WindowSystem windows;
    win32::Win32ControlBackend controls;
    RecordingHandler handler;
    ASSERT_TRUE(windows.prepareTopLevelWindow(launcherIconId, false, true, 410, 345));
    ASSERT_TRUE(windows.createTopLevelWindow("Test"));
    std::unique_ptr<IDlgWindow> dialog = windows.createDialog(launchDialogTemplateId, anchorBoth, handler);
    ASSERT_NE(dialog, nullptr);
    dialog->show();
    DialogHandle d = dialog->getHandle();
    HWND box = GetDlgItem(static_cast<HWND>(d), 1025);

    controls.setCheckState(d, 1025, CheckState::checked);
    controls.setFocus(d, 1025);
    EXPECT_EQ(GetFocus(), box);
    // Disabling keeps the check state but moves the focus off the control.
    controls.setEnabled(d, 1025, false);
    EXPECT_FALSE(IsWindowEnabled(box));
    EXPECT_FALSE(controls.isEnabled(d, 1025));
    EXPECT_NE(GetFocus(), box) << "a disabled control keeps no focus";
    EXPECT_EQ(controls.getCheckState(d, 1025), CheckState::checked);

    controls.setToolTip(d, 1025, "Fest eingestellt \xE2\x80\x93 vom Spiel");
    HWND tip = static_cast<HWND>(controls.getToolTipWindow(d));
    ASSERT_NE(tip, nullptr);
    // After the first hint the tooltip window holds exactly one tool for the control.
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    wchar_t text[128] = {};
    TTTOOLINFOW info{};
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    info.hwnd = static_cast<HWND>(d);
    // The tool is looked up by the dialog window and the control id.
    info.uId = 1025;
    info.lpszText = text;
    // TTM_GETTEXTW takes the buffer size in characters as its wParam.
    SendMessageW(tip, TTM_GETTEXTW, 128, reinterpret_cast<LPARAM>(&info));
    EXPECT_STREQ(text, L"Fest eingestellt \u2013 vom Spiel");
    controls.setToolTip(d, 1025, "Fixed");
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1) << "a new hint replaces the old one";

    // An empty hint removes the control's tool altogether, so the count drops to 0.
    controls.setToolTip(d, 1025, "");
    controls.setEnabled(d, 1025, true);
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
    EXPECT_TRUE(IsWindowEnabled(box));

    // An id the template lacks: nothing to enable, disable or explain.
    controls.setEnabled(d, 1028, false);
    controls.setToolTip(d, 1028, "Fixed");
    // An absent control reports disabled, and no tool is added for it.
    EXPECT_FALSE(controls.isEnabled(d, 1028));
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 0);

    // The dialog goes before its parent window, and the queue is then drained of whatever the
    // destruction posted.
    dialog.reset();
    DestroyWindow(windows.getTopLevelWindow());
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
}
