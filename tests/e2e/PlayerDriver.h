// What the end-to-end driver does to a running launcher, as a player would: with window
// messages, find its windows, read texts, pick combo entries, click buttons, take screenshots;
// with real key input, press keys; plus preparing game directories and starting and watching
// processes.
#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

// Locations given on the driver's command line.
struct Settings {
    std::filesystem::path launcher;   // velmora_launcher.exe as built
    std::filesystem::path stubGame;   // the stub game (installed as velmora.exe)
    std::filesystem::path demo;       // the demo game directory the build prepares
    std::filesystem::path work;       // where scenarios get their own game directories
    std::filesystem::path artifacts;  // where screenshots go
};
Settings& settings();

// A Unix path given by a Linux-side caller (ctest under Wine) becomes the Wine drive path
// (Z: maps /); a Windows path stays as it is.
std::filesystem::path fromCommandLine(const std::string& text);

std::string toUtf8(const std::wstring& text);
std::wstring fromUtf8(const std::string& text);

// A fresh copy of the demo game directory for one scenario, with the launcher beside the
// data, the stub game as velmora.exe (unless withGame is false), no saved options, no log and
// activeMod as the only line of mods/active.txt (empty: no mod).
std::filesystem::path prepareGameDirectory(const std::string& scenario, const std::string& activeMod,
                                           bool withGame = true);

// Reads "key = value" lines of an option file: the value of the first line for key, or the
// empty text when the file or the key is missing.
std::string optionValue(const std::filesystem::path& optionFile, const std::string& key);
std::string readTextFile(const std::filesystem::path& file);

// Asks Wine to draw window frames itself (there is no window manager in Xvfb), so that
// screenshots show the caption. A registry value that Windows does not use.
void requestDrawnWindowFrames();

// One process of the launcher (started by the driver, or found by its window).
class Process {
public:
    Process() = default;
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;

    // Starts program in directory with the argument text (none by default); false when it
    // cannot be started.
    bool start(const std::filesystem::path& program, const std::filesystem::path& directory,
               const std::wstring& arguments = std::wstring());
    // Opens the running process with this id.
    bool attach(DWORD processId);
    // Waits for the process to end; its exit code, or -1 when it did not end in time (it is
    // then ended by force so that no scenario leaves a launcher behind).
    long waitForExit(DWORD milliseconds);
    bool isRunning() const;
    DWORD id() const { return processId; }

private:
    HANDLE handle = nullptr;
    DWORD processId = 0;
};

// The launcher's top-level window (class "editor window") of that process, visible; null
// when none appears in time. With processId 0, the window of any process except excluded.
HWND waitForLauncherWindow(DWORD processId, DWORD milliseconds, DWORD excluded = 0);
DWORD windowProcess(HWND window);

enum class DialogKind { launch, advanced };
// The visible child dialog of the top-level window of that kind (the launch dialog has the
// Advanced button 1026, the advanced dialog the texture combo 1021); null if none in time.
HWND waitForDialog(HWND topLevel, DialogKind kind, DWORD milliseconds);
// How many child dialogs of the top-level window are visible.
int visibleDialogCount(HWND topLevel);

// A visible top-level dialog window (class "#32770": a message box) of that process.
HWND waitForMessageBox(DWORD processId, DWORD milliseconds);

std::wstring windowText(HWND window);
std::wstring controlText(HWND dialog, int id);
bool isVisible(HWND dialog, int id);
bool isEnabled(HWND dialog, int id);
// The texts of every static control of a window (message box contents).
std::vector<std::wstring> staticTexts(HWND window);

std::vector<std::wstring> comboEntries(HWND dialog, int id);
int comboSelection(HWND dialog, int id);
std::wstring comboSelectionText(HWND dialog, int id);
// Makes entry index current and sends the selection-changed notification to the dialog.
bool selectComboEntry(HWND dialog, int id, int index);
// The same for the entry whose text is text; false when there is none.
bool selectComboText(HWND dialog, int id, const std::wstring& text);

// The check state (BST_*) of a check box.
int checkState(HWND dialog, int id);
// Clicks a button or check box (BM_CLICK, posted: the launcher handles it in its own time).
bool click(HWND dialog, int id);
// Clicks a check box and waits until its state has changed.
bool toggleCheckBox(HWND dialog, int id);
// Asks the window to close, as its close button does.
void closeWindow(HWND topLevel);

// Repaints the window and writes what the screen shows of it as a 24-bit BMP.
bool saveScreenshot(HWND window, const std::filesystem::path& file);

// ---- Real key input ------------------------------------------------------------------------
// Keys reach the launcher as a player's keys do: through the system's keyboard input queue
// (SendInput), delivered to the foreground window's focus, never as posted key messages.

// Makes the launcher's top-level window the foreground window, so that key input reaches it;
// false when it did not become the foreground window in time.
bool bringToForeground(HWND topLevel, DWORD milliseconds);
// The window that holds the keyboard focus in the thread of topLevel (null for none).
HWND focusedWindow(HWND topLevel);
// The control id of the focus when it is a control of dialog, otherwise 0.
int focusedControl(HWND topLevel, HWND dialog);
// Waits until the focus is on control id of dialog.
bool waitForFocus(HWND topLevel, HWND dialog, int id, DWORD milliseconds);
// Presses and releases virtualKey with SendInput while modifier (0, VK_SHIFT or VK_MENU for Alt)
// is held, after bringing topLevel to the foreground. False when the window could not be
// brought forward or the input was not accepted.
bool pressKey(HWND topLevel, WORD virtualKey, WORD modifier = 0);

// Picks entry index of a combo box with real mouse input: a click on the closed box opens its
// list, a click on the entry chooses it and closes the list. False when a step failed.
bool pickComboEntryWithMouse(HWND topLevel, HWND dialog, int id, int index);

// Presses (down true) or releases a key with SendInput and leaves it so, without a window to
// bring forward: the key's state is the system's, as when a player holds it down.
bool setKeyHeld(WORD virtualKey, bool down);

// Polls predicate until it holds; false when it did not within milliseconds.
bool waitForCondition(DWORD milliseconds, const std::function<bool()>& predicate);
// Reads --launcher, --stub, --demo, --work and --artifacts into settings(); false when one is
// missing.
bool readSettings(int argc, char** argv);

} // namespace e2e
