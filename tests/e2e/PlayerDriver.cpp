// Implements the end-to-end driver's actions of PlayerDriver.h with Win32 calls.
#include "PlayerDriver.h"


#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace e2e {

namespace {

// Every polling loop built on waitUntil sleeps this many milliseconds between checks, so a
// condition that turns true is seen at most about 50 ms late.
constexpr DWORD pollInterval = 50;
// Time limit for each cross-process message, in milliseconds; a launcher that does not answer
// within it is treated as having answered 0.
constexpr UINT sendTimeout = 5000;

// Sends a message to a window of another process without hanging the driver on a busy
// launcher; the answer, or 0 when the window did not answer in time.
LRESULT sendMessage(HWND window, UINT message, WPARAM first, LPARAM second)
{
    // Callers cannot tell a timeout from a real answer of 0, so they treat 0 as "nothing" (no
    // text, no entries).
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(window, message, first, second, SMTO_ABORTIFHUNG, sendTimeout, &result))
        return 0;
    return static_cast<LRESULT>(result);
}

// Polls predicate until it returns true or the time is up. The predicate runs before the deadline
// is checked, so it is called at least once even for 0 ms, and a condition already true returns at
// once.
template <typename Predicate>
bool waitUntil(DWORD milliseconds, Predicate predicate)
{
    const ULONGLONG end = GetTickCount64() + milliseconds;
    for (;;) {
        if (predicate())
            return true;
        if (GetTickCount64() >= end)
            return false;
        Sleep(pollInterval);
    }
}

// Class names longer than 255 characters come back truncated; the buffer is zeroed so a failed
// call yields an empty name.
std::wstring className(HWND window)
{
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

// Search parameters passed through EnumWindows' LPARAM: processId 0 accepts any process, excluded
// 0 excludes none, and found stays null until a match.
struct WindowSearch {
    DWORD processId;
    DWORD excluded;
    const wchar_t* className;
    HWND found;
};

BOOL CALLBACK findTopLevel(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<WindowSearch*>(parameter);
    // Hidden windows and windows of another class are skipped; returning TRUE lets the enumeration
    // go on.
    if (!IsWindowVisible(window) || className(window) != search->className)
        return TRUE;
    const DWORD owner = windowProcess(window);
    if ((search->processId != 0 && owner != search->processId) || (search->excluded != 0 && owner == search->excluded))
        return TRUE;
    // Returning FALSE stops EnumWindows, so the first matching window in enumeration order wins.
    search->found = window;
    return FALSE;
}

HWND findTopLevelWindow(const wchar_t* name, DWORD processId, DWORD excluded)
{
    WindowSearch search{processId, excluded, name, nullptr};
    EnumWindows(findTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND findVisibleDialog(HWND topLevel, DialogKind kind)
{
    // A visible dialog counts as the wanted kind only when it has a child with this id; the two
    // kinds differ only in the id looked for.
    const int marker = kind == DialogKind::launch ? 1026 : 1021;
    // FindWindowExW with a parent walks only direct children of topLevel, one dialog-class window
    // after another.
    for (HWND child = FindWindowExW(topLevel, nullptr, L"#32770", nullptr); child != nullptr;
         child = FindWindowExW(topLevel, child, L"#32770", nullptr)) {
        if (IsWindowVisible(child) && GetDlgItem(child, marker) != nullptr)
            return child;
    }
    return nullptr;
}

BOOL CALLBACK collectStatic(HWND window, LPARAM parameter)
{
    auto* texts = reinterpret_cast<std::vector<std::wstring>*>(parameter);
    // The class name is compared without regard to case; returning TRUE keeps EnumChildWindows
    // going over every descendant.
    if (_wcsicmp(className(window).c_str(), L"Static") == 0)
        texts->push_back(windowText(window));
    return TRUE;
}

// Writes the low bytes of value, lowest first; for example 54 in 4 bytes gives 36 00 00 00 in hex.
void writeLittleEndian(std::ofstream& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// CopyFileW rather than the library's copy, which fails on an existing target under Wine even
// when asked to overwrite it.
void copyFile(const fs::path& from, const fs::path& to)
{
    if (!CopyFileW(from.c_str(), to.c_str(), FALSE))
        throw std::runtime_error("cannot copy " + toUtf8(from.wstring()) + " to " + toUtf8(to.wstring()));
}

} // namespace

// One shared instance for the whole run: readSettings fills it from the command line and
// prepareGameDirectory reads its paths.
Settings& settings()
{
    static Settings value;
    return value;
}

fs::path fromCommandLine(const std::string& text)
{
    // A Unix-style path is turned into a drive path: "/tmp/work" becomes "Z:\tmp\work". Anything
    // else is taken as it stands.
    if (!text.empty() && text[0] == '/') {
        std::string windows = "Z:" + text;
        for (char& c : windows) {
            if (c == '/')
                c = '\\';
        }
        return fs::path(fromUtf8(windows));
    }
    return fs::path(fromUtf8(text));
}

std::string toUtf8(const std::wstring& text)
{
    // Returns early because a zero-length conversion reports size 0, which the two-pass sizing
    // below cannot tell from a failure.
    if (text.empty())
        return std::string();
    // First pass with no buffer only measures the UTF-8 length; the second pass fills a string of
    // exactly that size.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &result[0], size, nullptr,
                        nullptr);
    return result;
}

std::wstring fromUtf8(const std::string& text)
{
    if (text.empty())
        return std::wstring();
    // Same two-pass scheme as toUtf8: measure the wide length, then convert into a buffer of that
    // size.
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &result[0], size);
    return result;
}

fs::path prepareGameDirectory(const std::string& scenario, const std::string& activeMod, bool withGame)
{
    const fs::path root = settings().work / scenario;
    const fs::path game = root / "game";
    // The whole scenario folder is removed first, so each scenario starts from a fresh copy of the
    // demo and earlier runs leave nothing behind.
    fs::remove_all(root);
    fs::create_directories(game);
    // Copied entry by entry: the library's recursive copy refuses an existing target folder.
    for (const auto& entry : fs::recursive_directory_iterator(settings().demo)) {
        const fs::path target = game / fs::relative(entry.path(), settings().demo);
        if (entry.is_directory())
            fs::create_directories(target);
        else
            copyFile(entry.path(), target);
    }

    // Whatever earlier runs of the launcher left in the demo directory is not part of the game.
    std::vector<fs::path> leftovers;
    // Paths are collected first and removed after the walk, so the iterator never walks a tree
    // that is changing under it.
    for (const auto& entry : fs::recursive_directory_iterator(game)) {
        const fs::path name = entry.path().filename();
        if (name == "options.txt" || name == "launcher.log" || name == "game_started.txt")
            leftovers.push_back(entry.path());
    }
    for (const fs::path& file : leftovers)
        fs::remove(file);
    fs::remove_all(game / "logs");

    // The launcher under test is always copied in; the game executable is removed and put back
    // only when withGame is set, so scenarios without it find none.
    copyFile(settings().launcher, game / "velmora_launcher.exe");
    fs::remove(game / "velmora.exe");
    if (withGame)
        copyFile(settings().stubGame, game / "velmora.exe");

    // Rewrites mods/active.txt from scratch; this relies on mods/ existing after the demo copy. An
    // empty activeMod leaves an empty file, otherwise the name plus one newline.
    std::ofstream active(game / "mods" / "active.txt", std::ios::binary | std::ios::trunc);
    active << activeMod << (activeMod.empty() ? "" : "\n");
    return game;
}

std::string readTextFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Returns the value of the first line whose key matches. For "  width = 800\r" and key "width" it
// returns "800"; "widthX = 1" is skipped because the character after the key must be '=' after
// blanks. A missing key or an empty value gives "".
std::string optionValue(const fs::path& optionFile, const std::string& key)
{
    std::istringstream lines(readTextFile(optionFile));
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0)
            continue;
        std::size_t rest = line.find_first_not_of(" \t", start + key.size());
        if (rest == std::string::npos || line[rest] != '=')
            continue;
        rest = line.find_first_not_of(" \t", rest + 1);
        if (rest == std::string::npos)
            return std::string();
        // The trailing blanks and carriage return of CRLF files are cut off the value.
        std::size_t end = line.find_last_not_of(" \t\r");
        return line.substr(rest, end + 1 - rest);
    }
    return std::string();
}

void requestDrawnWindowFrames()
{
    HKEY key = nullptr;
    // Creates the Wine X11 driver key when missing; when it cannot be opened the setting is
    // silently left as it was.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\X11 Driver", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    const wchar_t value[] = L"N";
    // sizeof value counts the terminating null, as a REG_SZ value needs.
    RegSetValueExW(key, L"Decorated", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof value);
    RegCloseKey(key);
}

// A process still running at destruction is terminated with exit code 99 and given up to 5 seconds
// to end before its handle is closed.
Process::~Process()
{
    if (handle != nullptr) {
        if (isRunning()) {
            TerminateProcess(handle, 99);
            WaitForSingleObject(handle, 5000);
        }
        CloseHandle(handle);
    }
}

Process::Process(Process&& other) noexcept : handle(other.handle), processId(other.processId)
{
    other.handle = nullptr;
    other.processId = 0;
}

Process& Process::operator=(Process&& other) noexcept
{
    if (this != &other) {
        // The old process is moved into a local whose destructor releases it, terminating it if
        // still running, before this object takes over other's handle.
        Process old(std::move(*this));
        handle = other.handle;
        processId = other.processId;
        other.handle = nullptr;
        other.processId = 0;
    }
    return *this;
}

bool Process::start(const fs::path& program, const fs::path& directory, const std::wstring& arguments)
{
    // The program is quoted so a path with spaces stays one argument in the command line.
    std::wstring commandLine = L"\"" + program.wstring() + L"\"";
    if (!arguments.empty())
        commandLine += L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // CreateProcessW may write into the command line buffer, hence a mutable string rather than a
    // literal. The child starts in directory.
    if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, directory.c_str(),
                        &startup, &info))
        return false;
    // Only the process handle is kept; the primary thread's handle is not needed for waiting or
    // terminating.
    CloseHandle(info.hThread);
    handle = info.hProcess;
    processId = info.dwProcessId;
    return true;
}

bool Process::attach(DWORD id)
{
    // The requested rights cover exactly what the class uses: waiting (SYNCHRONIZE), exit codes,
    // and termination.
    handle = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE, id);
    processId = handle != nullptr ? id : 0;
    return handle != nullptr;
}

long Process::waitForExit(DWORD milliseconds)
{
    if (handle == nullptr)
        return -1;
    // On timeout the process is terminated and -1 returned, so a hung launcher fails the caller's
    // check instead of outliving the test.
    if (WaitForSingleObject(handle, milliseconds) != WAIT_OBJECT_0) {
        TerminateProcess(handle, 99);
        WaitForSingleObject(handle, 5000);
        return -1;
    }
    DWORD code = 0;
    GetExitCodeProcess(handle, &code);
    return static_cast<long>(code);
}

bool Process::isRunning() const
{
    // A zero-timeout wait only reports whether the process has signalled its exit yet.
    return handle != nullptr && WaitForSingleObject(handle, 0) == WAIT_TIMEOUT;
}

DWORD windowProcess(HWND window)
{
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    return id;
}

HWND waitForLauncherWindow(DWORD processId, DWORD milliseconds, DWORD excluded)
{
    HWND found = nullptr;
    waitUntil(milliseconds, [&] {
        found = findTopLevelWindow(L"editor window", processId, excluded);
        return found != nullptr;
    });
    return found;
}

HWND waitForDialog(HWND topLevel, DialogKind kind, DWORD milliseconds)
{
    HWND found = nullptr;
    waitUntil(milliseconds, [&] {
        found = findVisibleDialog(topLevel, kind);
        return found != nullptr;
    });
    return found;
}

// Counts visible dialog-class windows among topLevel's direct children, whatever their kind.
int visibleDialogCount(HWND topLevel)
{
    int count = 0;
    for (HWND child = FindWindowExW(topLevel, nullptr, L"#32770", nullptr); child != nullptr;
         child = FindWindowExW(topLevel, child, L"#32770", nullptr)) {
        if (IsWindowVisible(child))
            ++count;
    }
    return count;
}

// Any visible top-level dialog-class window of the process is taken as the message box.
HWND waitForMessageBox(DWORD processId, DWORD milliseconds)
{
    HWND found = nullptr;
    waitUntil(milliseconds, [&] {
        found = findTopLevelWindow(L"#32770", processId, 0);
        return found != nullptr;
    });
    return found;
}

std::wstring windowText(HWND window)
{
    const LRESULT length = sendMessage(window, WM_GETTEXTLENGTH, 0, 0);
    if (length <= 0)
        return std::wstring();
    // One extra character for the terminating null that WM_GETTEXT writes; the copied count
    // excludes it and trims the string.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT copied = sendMessage(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
    return text;
}

std::wstring controlText(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    return control != nullptr ? windowText(control) : std::wstring();
}

bool isVisible(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    // Tests the control's own WS_VISIBLE style, unlike IsWindowVisible, so a control counts as
    // visible even while its dialog is hidden.
    return control != nullptr && (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0;
}

bool isEnabled(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    return control != nullptr && IsWindowEnabled(control);
}

std::vector<std::wstring> staticTexts(HWND window)
{
    std::vector<std::wstring> texts;
    EnumChildWindows(window, collectStatic, reinterpret_cast<LPARAM>(&texts));
    return texts;
}

std::vector<std::wstring> comboEntries(HWND dialog, int id)
{
    std::vector<std::wstring> entries;
    HWND combo = GetDlgItem(dialog, id);
    if (combo == nullptr)
        return entries;
    const LRESULT count = sendMessage(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = sendMessage(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
        // At least one character is allocated, so an entry whose length query failed still has a
        // buffer and ends as an empty string.
        std::wstring text(length > 0 ? static_cast<std::size_t>(length) + 1 : 1, L'\0');
        const LRESULT copied =
            sendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&text[0]));
        text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
        entries.push_back(text);
    }
    return entries;
}

int comboSelection(HWND dialog, int id)
{
    HWND combo = GetDlgItem(dialog, id);
    if (combo == nullptr)
        return CB_ERR;
    DWORD_PTR result = 0;
    // Sent directly rather than through sendMessage: a timeout there would read as 0, a valid
    // index, whereas here it becomes CB_ERR.
    if (!SendMessageTimeoutW(combo, CB_GETCURSEL, 0, 0, SMTO_ABORTIFHUNG, sendTimeout, &result))
        return CB_ERR;
    return static_cast<int>(static_cast<LRESULT>(result));
}

std::wstring comboSelectionText(HWND dialog, int id)
{
    const int index = comboSelection(dialog, id);
    const std::vector<std::wstring> entries = comboEntries(dialog, id);
    if (index < 0 || static_cast<std::size_t>(index) >= entries.size())
        return std::wstring();
    return entries[static_cast<std::size_t>(index)];
}

bool selectComboEntry(HWND dialog, int id, int index)
{
    HWND combo = GetDlgItem(dialog, id);
    // CB_SETCURSEL answers the index it selected, so any other answer, including CB_ERR, counts as
    // failure.
    if (combo == nullptr || sendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0) != index)
        return false;
    // Setting the selection by message does not notify the dialog, so the change notification is
    // posted as a user's pick would send it.
    return PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo)) != 0;
}

bool selectComboText(HWND dialog, int id, const std::wstring& text)
{
    const std::vector<std::wstring> entries = comboEntries(dialog, id);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i] == text)
            return selectComboEntry(dialog, id, static_cast<int>(i));
    }
    return false;
}

int checkState(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    return control != nullptr ? static_cast<int>(sendMessage(control, BM_GETCHECK, 0, 0)) : -1;
}

bool click(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    // Posted, not sent: the result says only that the click was queued, not that the launcher has
    // handled it.
    return control != nullptr && PostMessageW(control, BM_CLICK, 0, 0) != 0;
}

bool toggleCheckBox(HWND dialog, int id)
{
    const int before = checkState(dialog, id);
    if (before < 0 || !click(dialog, id))
        return false;
    // A state of -1 before means no such control. Success means the check state changed within 5
    // seconds.
    return waitUntil(5000, [&] { return checkState(dialog, id) != before; });
}

void closeWindow(HWND topLevel)
{
    PostMessageW(topLevel, WM_CLOSE, 0, 0);
}

bool saveScreenshot(HWND window, const fs::path& file)
{
    // Asks for a synchronous repaint of the frame and every child before the screen pixels are
    // copied.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // The launcher paints in its own time; give it a moment after the request.
    Sleep(500);

    RECT rect{};
    if (!GetWindowRect(window, &rect))
        return false;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0)
        return false;

    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // Copies from the screen, not the window, so whatever overlaps the window ends up in the
    // picture.
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    SelectObject(memory, old);

    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height; // bottom-up rows, as BMP files store them
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    // BMP rows are padded to a multiple of 4 bytes: a width of 101 needs 303 bytes, rounded to
    // 304.
    const std::uint32_t stride = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
    std::vector<char> pixels(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height));
    const int rows = GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(),
                               reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS);
    // GDI objects are freed before the row check so a failed read leaks nothing.
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    if (rows != height)
        return false;

    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // 14 bytes of file header plus the 40-byte info header put the pixels at offset 54; the file
    // size written next is that plus the pixel bytes.
    const std::uint32_t offset = 14 + sizeof(BITMAPINFOHEADER);
    out.put('B');
    out.put('M');
    writeLittleEndian(out, offset + static_cast<std::uint32_t>(pixels.size()), 4);
    writeLittleEndian(out, 0, 4);
    writeLittleEndian(out, offset, 4);
    header.biSizeImage = static_cast<DWORD>(pixels.size());
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
    return static_cast<bool>(out);
}

bool bringToForeground(HWND topLevel, DWORD milliseconds)
{
    // SetForegroundWindow is retried every poll until the system reports topLevel in front or the
    // time runs out.
    return waitUntil(milliseconds, [&] {
        if (GetForegroundWindow() == topLevel)
            return true;
        SetForegroundWindow(topLevel);
        return false;
    });
}

HWND focusedWindow(HWND topLevel)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    // Asks about the GUI thread that owns topLevel, which gives the focus window of another
    // process.
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(topLevel, nullptr), &info))
        return nullptr;
    return info.hwndFocus;
}

int focusedControl(HWND topLevel, HWND dialog)
{
    HWND focus = focusedWindow(topLevel);
    // Returns 0 unless the focused window is a direct child of dialog.
    if (focus == nullptr || GetParent(focus) != dialog)
        return 0;
    return GetDlgCtrlID(focus);
}

bool waitForFocus(HWND topLevel, HWND dialog, int id, DWORD milliseconds)
{
    return waitUntil(milliseconds, [&] { return focusedControl(topLevel, dialog) == id; });
}

bool pressKey(HWND topLevel, WORD virtualKey, WORD modifier)
{
    if (!bringToForeground(topLevel, 5000))
        return false;
    // Builds one keyboard event carrying both the virtual key and its scan code.
    const auto key = [](WORD vk, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        return input;
    };
    std::vector<INPUT> inputs;
    // The sequence is modifier down, key down, key up, modifier up; with no modifier only the two
    // key events are sent.
    if (modifier != 0)
        inputs.push_back(key(modifier, false));
    inputs.push_back(key(virtualKey, false));
    inputs.push_back(key(virtualKey, true));
    if (modifier != 0)
        inputs.push_back(key(modifier, true));
    return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

namespace {

// A left click at a point of the screen, through the system's mouse input queue.
bool clickAt(POINT point)
{
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    // Guards the division below, whose divisor is one less than the screen size.
    if (width <= 1 || height <= 1)
        return false;
    INPUT inputs[3] = {};
    for (INPUT& input : inputs) {
        input.type = INPUT_MOUSE;
        // Absolute mouse input uses 0 to 65535 across the screen: on a 1920-wide screen x 959 maps
        // to 959 * 65535 / 1919, which is 32750.
        input.mi.dx = static_cast<LONG>(point.x * 65535 / (width - 1));
        input.mi.dy = static_cast<LONG>(point.y * 65535 / (height - 1));
    }
    inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
    inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
    return SendInput(3, inputs, sizeof(INPUT)) == 3;
}

// The open list of a combo box: the visible "ComboLBox" window of the launcher's thread (the
// combo box info message does not cross processes under Wine); null while none is shown.
HWND openComboList(HWND combo)
{
    // The lambda below captures nothing, so it converts to the callback pointer and reaches this
    // through the LPARAM.
    struct Search {
        HWND list = nullptr;
    } search;
    EnumThreadWindows(
        GetWindowThreadProcessId(combo, nullptr),
        [](HWND window, LPARAM found) -> BOOL {
            wchar_t name[32] = {};
            GetClassNameW(window, name, 32);
            // The first visible list of that class found on the thread is taken, which assumes
            // only one combo list is open at a time.
            if (std::wstring(name) == L"ComboLBox" && IsWindowVisible(window)) {
                reinterpret_cast<Search*>(found)->list = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.list;
}

} // namespace

bool pickComboEntryWithMouse(HWND topLevel, HWND dialog, int id, int index)
{
    HWND combo = GetDlgItem(dialog, id);
    if (combo == nullptr || !bringToForeground(topLevel, 5000))
        return false;
    RECT box{};
    GetWindowRect(combo, &box);
    // The combo box's screen position is read once, before the loop, and every later click on it
    // goes to this center.
    const POINT boxCenter{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    // A destroyed combo box (the pick restarted the launcher) counts as closed.
    const auto dropped = [&] { return IsWindow(combo) && sendMessage(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; };
    // A click that the system delivers before the window is ready to take it is lost now and
    // then under Wine: each step is tried again, from the state the combo box is in.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The combo is opened only when it is not already dropped, so a retry after a lost item
        // click does not close it again.
        if (!dropped()) {
            if (!clickAt(boxCenter))
                return false;
            if (!waitUntil(3000, dropped))
                continue;
        }
        HWND list = nullptr;
        if (!waitUntil(3000, [&] { return (list = openComboList(combo)) != nullptr; }))
            continue;
        RECT item{};
        // Item rectangles are in the list's client coordinates and are converted to screen points
        // before clicking.
        if (sendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) ==
            LB_ERR)
            continue;
        POINT center{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
        ClientToScreen(list, &center);
        // A short pause before the item click lets the freshly shown list settle.
        Sleep(200);
        if (!clickAt(center))
            return false;
        // Success means the list closed after the click; it does not check which entry ended up
        // selected.
        if (waitUntil(5000, [&] { return !dropped(); }))
            return true;
    }
    return false;
}

bool setKeyHeld(WORD virtualKey, bool down)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
    // Sends a single press or release so a caller can hold a key across other actions; the release
    // must be sent separately.
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    return SendInput(1, &input, sizeof(INPUT)) == 1;
}

// Exposes the polling template to callers through std::function.
bool waitForCondition(DWORD milliseconds, const std::function<bool()>& predicate)
{
    return waitUntil(milliseconds, predicate);
}

bool readSettings(int argc, char** argv)
{
    Settings& s = settings();
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const std::size_t equals = argument.find('=');
        // Each argument is split at its first '='; one without '=' gets an empty value. Unknown
        // names are ignored, and a later argument overrides an earlier one.
        const std::string name = argument.substr(0, equals);
        const std::string value = equals == std::string::npos ? std::string() : argument.substr(equals + 1);
        if (name == "--launcher")
            s.launcher = fromCommandLine(value);
        else if (name == "--stub")
            s.stubGame = fromCommandLine(value);
        else if (name == "--demo")
            s.demo = fromCommandLine(value);
        else if (name == "--work")
            s.work = fromCommandLine(value);
        else if (name == "--artifacts")
            s.artifacts = fromCommandLine(value);
    }
    // True only when all five paths were given with non-empty values.
    return !s.launcher.empty() && !s.stubGame.empty() && !s.demo.empty() && !s.work.empty() &&
           !s.artifacts.empty();
}

} // namespace e2e
