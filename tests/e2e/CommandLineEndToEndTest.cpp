// The launcher's arguments end to end: "-play" on the demo starts the stub game with the saved
// settings and never shows a window, Shift held down (the real key, through the system's input)
// brings the dialog back, and "-help" shows the usage box.
#include "PlayerDriver.h"
#include "ScenarioSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fs = std::filesystem;
using namespace e2e;

namespace {

// Carries the process id into the EnumWindows callback and the result back out, both through one
// LPARAM pointer.
struct VisibleSearch {
    DWORD processId;
    bool found;
};

// Returns FALSE to stop the enumeration at the first visible top-level window owned by the
// process, and TRUE to keep looking.
BOOL CALLBACK findVisibleWindow(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<VisibleSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && IsWindowVisible(window)) {
        search->found = true;
        return FALSE;
    }
    return TRUE;
}

// Watches the process until it ends: its exit code (-1 when it did not end in time), and
// whether any of its top-level windows was ever visible while it ran.
long watchUntilExit(Process& process, DWORD milliseconds, bool& windowSeen)
{
    // Reset here because callers may pass a flag set to true, as the play test does, and the
    // result must show only what this watch observed.
    windowSeen = false;
    const DWORD start = GetTickCount();
    // The DWORD subtraction stays correct when GetTickCount wraps around, because unsigned
    // arithmetic wraps the same way.
    while (process.isRunning() && GetTickCount() - start < milliseconds) {
        VisibleSearch search{process.id(), false};
        EnumWindows(findVisibleWindow, reinterpret_cast<LPARAM>(&search));
        // The window list is sampled about every 5 ms, and once a visible window is seen the flag
        // stays true for the rest of the watch.
        windowSeen = windowSeen || search.found;
        Sleep(5);
    }
    return process.waitForExit(0);
}

std::string gameArguments(const fs::path& game)
{
    const fs::path record = game / "game_started.txt";
    // The record file is written by the stub game, so its presence is the sign that the launcher
    // started it.
    waitForCondition(actionTimeout, [&] { return fs::exists(record); });
    // Pauses before reading so that text still being written to the record is less likely to be
    // read only in part.
    Sleep(100);
    const std::string text = readTextFile(record);
    const std::size_t start = text.find("args=");
    if (start == std::string::npos)
        return "<not started>";
    // Takes the text from just after "args=" up to the next newline, for example with "args=-a\n"
    // at start 0 it takes 2 characters from index 5, and with no newline the length becomes huge
    // so substr takes the rest of the text.
    return text.substr(start + 5, text.find('\n', start) - start - 5);
}

} // namespace

TEST(CommandLineEndToEnd, PlayStartsTheGameWithTheActiveModAndShowsNoWindow)
{
    const fs::path game = prepareGameDirectory("play-mod", "irontrial");
    Process process;
    ASSERT_TRUE(process.start(game / "velmora_launcher.exe", game, L"-play"));
    // Starts as true so that the check below only passes if watchUntilExit really cleared it.
    bool windowSeen = true;
    EXPECT_EQ(watchUntilExit(process, startTimeout, windowSeen), 0);
    EXPECT_FALSE(windowSeen) << "a window of the launcher became visible";
    EXPECT_EQ(gameArguments(game), "-mod=irontrial -menu_language=0 -speech_language=0 -subtitle_language=0");
    EXPECT_TRUE(fs::exists(game / "mods" / "irontrial" / "config" / "options.txt")) << "the mod's settings were not saved";
}

TEST(CommandLineEndToEnd, PlayWithoutTheGameShowsTheFailureAndExitsWithOne)
{
    const fs::path game = prepareGameDirectory("play-no-game", "", false);
    requestDrawnWindowFrames();
    Process process;
    ASSERT_TRUE(process.start(game / "velmora_launcher.exe", game, L"-play"));
    HWND box = waitForMessageBox(process.id(), startTimeout);
    ASSERT_NE(box, nullptr) << "no start-failure box";
    EXPECT_NE(messageText(box).find(L"velmora.exe"), std::wstring::npos) << toUtf8(messageText(box));
    EXPECT_TRUE(saveScreenshot(box, screenshotPath("play-start-failure-box")));
    ASSERT_TRUE(click(box, IDOK));
    // The launcher must exit with code 1 after the failure box is dismissed, not 0.
    EXPECT_EQ(process.waitForExit(actionTimeout), 1) << "a shortcut or front end must see the failure";
    EXPECT_EQ(waitForLauncherWindow(process.id(), 0), nullptr) << "the dialog was shown";
}

TEST(CommandLineEndToEnd, PlayWithShiftHeldShowsTheDialogInstead)
{
    const fs::path game = prepareGameDirectory("play-shift", "");
    requestDrawnWindowFrames();
    // Shift is pressed before the launcher starts so that it is already down when the launcher
    // reads its arguments.
    ASSERT_TRUE(setKeyHeld(VK_SHIFT, true));
    Process process;
    // Uses the slash and uppercase form of the play switch.
    const bool started = process.start(game / "velmora_launcher.exe", game, L"/PLAY");
    HWND window = started ? waitForLauncherWindow(process.id(), startTimeout) : nullptr;
    // Shift is released before any ASSERT, because a failing ASSERT returns from the test and
    // would leave the key held down for later tests.
    setKeyHeld(VK_SHIFT, false);
    ASSERT_TRUE(started);
    ASSERT_NE(window, nullptr) << "the launcher showed no window while Shift was held";
    ASSERT_NE(waitForDialog(window, DialogKind::launch, actionTimeout), nullptr);
    // Checked once while the dialog is open and again after it closes, so a game started on
    // closing is caught too.
    EXPECT_FALSE(fs::exists(game / "game_started.txt")) << "the game was started";

    closeWindow(window);
    EXPECT_EQ(process.waitForExit(actionTimeout), 0);
    EXPECT_FALSE(fs::exists(game / "game_started.txt")) << "the game was started";
}

TEST(CommandLineEndToEnd, HelpShowsTheUsageInThePlayersLanguage)
{
    const fs::path game = prepareGameDirectory("help", "");
    requestDrawnWindowFrames();
    Process process;
    // Uses the double-dash form of the help switch.
    ASSERT_TRUE(process.start(game / "velmora_launcher.exe", game, L"--help"));
    HWND box = waitForMessageBox(process.id(), startTimeout);
    ASSERT_NE(box, nullptr) << "no usage box";
    const std::wstring message = messageText(box);
    EXPECT_NE(message.find(L"-play"), std::wstring::npos) << toUtf8(message);
    EXPECT_NE(message.find(L"Arguments of the launcher:"), std::wstring::npos) << toUtf8(message);
    EXPECT_EQ(toUtf8(windowText(box)), "Velmora Launcher");
    EXPECT_EQ(waitForLauncherWindow(process.id(), 0), nullptr) << "the dialog was shown";
    EXPECT_TRUE(saveScreenshot(box, screenshotPath("help-usage-box")));

    ASSERT_TRUE(click(box, IDOK));
    EXPECT_EQ(process.waitForExit(actionTimeout), 0);
    EXPECT_FALSE(fs::exists(game / "game_started.txt")) << "the game was started";
}

int main(int argc, char** argv)
{
    return runScenarios(argc, argv, "command_line_e2e_driver");
}
