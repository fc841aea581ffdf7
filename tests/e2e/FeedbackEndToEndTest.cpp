// End-to-end scenarios of what the launcher tells the player, under Wine in a copy of the demo
// game directory: a control the game locks is disabled and keeps its option, a game directory
// without a config folder keeps the player's choice, an option file that cannot be written
// gives a warning before the game starts, and a launcher started outside a game directory says
// so and ends with exit code 1.
#include "PlayerDriver.h"
#include "ScenarioSupport.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <string>

namespace fs = std::filesystem;
using namespace e2e;

namespace {

constexpr int launchButton = 1, cancelButton = 2, advancedButton = 1026, vsyncCheckBox = 1025;
constexpr int okButton = 1, eaxCheckBox = 1023, soundsCheckBox = 1020;

struct ToolTipSearch {
    HWND owner;
    HWND found;
};

BOOL CALLBACK findToolTip(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<ToolTipSearch*>(parameter);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    // A popup's owner is always a top-level window: the dialog's tooltip is owned by the
    // launcher's window. Only a tooltip that holds tools counts.
    if (_wcsicmp(name, TOOLTIPS_CLASSW) == 0 && GetWindow(window, GW_OWNER) == search->owner &&
        SendMessageW(window, TTM_GETTOOLCOUNT, 0, 0) > 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// A tooltip control with tools, of the dialog's top-level window, or null.
HWND toolTipOf(HWND dialog)
{
    ToolTipSearch search{GetAncestor(dialog, GA_ROOT), nullptr};
    EnumWindows(findToolTip, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace

TEST(FeedbackEndToEnd, ALockedCheckBoxIsDisabledAndOkKeepsItsOption)
{
    // The demo locks sound_use_eax to 0 in data/misc/locked_game_options.txt.
    const fs::path game = prepareGameDirectory("locked", "");
    RunningLauncher run;
    ASSERT_NO_FATAL_FAILURE(startLauncher(game, run));
    EXPECT_TRUE(isEnabled(run.launchDialog, vsyncCheckBox)) << "the launch dialog has no locked control";

    ASSERT_TRUE(click(run.launchDialog, advancedButton));
    HWND advanced = waitForDialog(run.window, DialogKind::advanced, actionTimeout);
    ASSERT_NE(advanced, nullptr);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(advanced, eaxCheckBox)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(advanced, soundsCheckBox)));
    EXPECT_EQ(checkState(advanced, eaxCheckBox), BST_UNCHECKED) << "the box shows the locked value";
    HWND tip = toolTipOf(advanced);
    ASSERT_NE(tip, nullptr) << "no tooltip for the locked box";
    EXPECT_GE(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);

    // Rest the mouse on the locked box so that its hint shows in the screenshot.
    RECT box{};
    GetWindowRect(GetDlgItem(advanced, eaxCheckBox), &box);
    SetCursorPos(box.left + 20, (box.top + box.bottom) / 2);
    Sleep(300);
    SetCursorPos(box.left + 24, (box.top + box.bottom) / 2);
    Sleep(1500);
    EXPECT_TRUE(saveScreenshot(run.window, screenshotPath("locked-check-box")));

    // The other boxes still work; OK applies them and leaves the locked option alone.
    ASSERT_TRUE(toggleCheckBox(advanced, soundsCheckBox));
    ASSERT_TRUE(click(advanced, okButton));
    HWND launch = waitForDialog(run.window, DialogKind::launch, actionTimeout);
    ASSERT_NE(launch, nullptr);
    closeWindow(run.window);
    EXPECT_EQ(run.process.waitForExit(actionTimeout), 0);
    const fs::path options = game / "config" / "options.txt";
    EXPECT_EQ(optionValue(options, "sound_use_eax"), "0");
    EXPECT_EQ(optionValue(options, "sounds_enabled"), "0");
}

TEST(FeedbackEndToEnd, AGameDirectoryWithoutConfigKeepsThePlayersChoiceAcrossTwoRuns)
{
    const fs::path game = prepareGameDirectory("no-config", "");
    fs::remove_all(game / "config");
    {
        RunningLauncher run;
        ASSERT_NO_FATAL_FAILURE(startLauncher(game, run));
        EXPECT_EQ(checkState(run.launchDialog, vsyncCheckBox), BST_UNCHECKED);
        ASSERT_TRUE(toggleCheckBox(run.launchDialog, vsyncCheckBox));
        ASSERT_TRUE(click(run.launchDialog, launchButton));
        EXPECT_EQ(run.process.waitForExit(actionTimeout), 0);
        EXPECT_EQ(waitForMessageBox(run.process.id(), 0), nullptr);
    }
    EXPECT_EQ(optionValue(game / "config" / "options.txt", "render_use_vsync"), "1");

    RunningLauncher second;
    ASSERT_NO_FATAL_FAILURE(startLauncher(game, second));
    EXPECT_EQ(checkState(second.launchDialog, vsyncCheckBox), BST_CHECKED);
    ASSERT_TRUE(click(second.launchDialog, cancelButton));
    EXPECT_EQ(second.process.waitForExit(actionTimeout), 0);
    EXPECT_EQ(optionValue(game / "config" / "options.txt", "render_use_vsync"), "1");
}

TEST(FeedbackEndToEnd, AnOptionFileThatCannotBeWrittenGivesAWarningAndTheGameStillStarts)
{
    const fs::path game = prepareGameDirectory("save-failed", "");
    // A folder where the option file should be: the file can never replace it.
    fs::create_directories(game / "config" / "options.txt");
    std::ofstream(game / "config" / "options.txt" / "keep.txt") << "kept";

    RunningLauncher run;
    ASSERT_NO_FATAL_FAILURE(startLauncher(game, run));
    const std::wstring caption = windowText(run.window);
    ASSERT_TRUE(click(run.launchDialog, launchButton));
    HWND box = waitForMessageBox(run.process.id(), actionTimeout);
    ASSERT_NE(box, nullptr) << "no warning box";
    EXPECT_EQ(toUtf8(windowText(box)), toUtf8(caption));
    const std::wstring message = messageText(box);
    EXPECT_NE(message.find(L"Your settings could not be saved to "), std::wstring::npos) << toUtf8(message);
    EXPECT_NE(message.find(L"options.txt. The game starts with its previous settings."), std::wstring::npos)
        << toUtf8(message);
    EXPECT_FALSE(fs::exists(game / "game_started.txt")) << "the game started before the player read the box";
    EXPECT_TRUE(saveScreenshot(box, screenshotPath("save-failed-warning-box")));

    ASSERT_TRUE(click(box, IDOK));
    EXPECT_EQ(run.process.waitForExit(actionTimeout), 0);
    for (int i = 0; i < 100 && !fs::exists(game / "game_started.txt"); ++i)
        Sleep(100);
    EXPECT_TRUE(fs::exists(game / "game_started.txt")) << "the game was not started";
    EXPECT_EQ(readTextFile(game / "config" / "options.txt" / "keep.txt"), "kept");
}

TEST(FeedbackEndToEnd, ALauncherStartedFromAnEmptyFolderShowsAnErrorBoxAndExitsWithOne)
{
    const fs::path folder = settings().work / "empty-folder";
    fs::remove_all(folder);
    fs::create_directories(folder);

    Process process;
    ASSERT_TRUE(process.start(settings().launcher, folder));
    HWND box = waitForMessageBox(process.id(), startTimeout);
    ASSERT_NE(box, nullptr) << "no error box";
    const std::wstring message = messageText(box);
    EXPECT_NE(message.find(L"The game's data was not found in "), std::wstring::npos) << toUtf8(message);
    EXPECT_NE(message.find(L"empty-folder. Start the launcher from the game's folder."), std::wstring::npos)
        << toUtf8(message);
    EXPECT_EQ(waitForLauncherWindow(process.id(), 0), nullptr) << "the dialog was shown";
    EXPECT_TRUE(saveScreenshot(box, screenshotPath("missing-game-data-error-box")));

    ASSERT_TRUE(click(box, IDOK));
    EXPECT_EQ(process.waitForExit(actionTimeout), 1);
    EXPECT_TRUE(fs::is_empty(folder)) << "the launcher wrote into a folder that is not a game's";
}

int main(int argc, char** argv)
{
    return runScenarios(argc, argv, "feedback_e2e_driver");
}
