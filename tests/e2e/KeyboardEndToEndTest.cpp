// End-to-end scenarios of the keyboard: the real launcher under Wine, played with real key
// presses through the system's input queue (Tab, Shift+Tab, arrows, Space, Enter, Esc and
// Alt plus a mnemonic), checked through the focus, the dialogs, the option files and the
// command line the stub game records.
#include "PlayerDriver.h"
#include "ScenarioSupport.h"

#include <gtest/gtest.h>

#include <iostream>
#include <vector>

namespace fs = std::filesystem;
using namespace e2e;

namespace {

// Control ids of the launch dialog.
constexpr int launchButton = 1, cancelButton = 2, languageCombo = 1013, resolutionCombo = 1018, detailCombo = 1019,
              advancedButton = 1026, vsyncCheckBox = 1025;
// Control ids of the advanced dialog.
constexpr int okButton = 1, advancedCancelButton = 1029, textureCombo = 1021, fullscreenCheckBox = 1024,
              gammaCheckBox = 1030, glowCheckBox = 1032, filteringCombo = 1014, distortionCheckBox = 1035,
              videoCheckBox = 1027, antialiasCombo = 1022, soundsCheckBox = 1020, eaxCheckBox = 1023,
              miceCheckBox = 1025;

// The order a reader sees the focusable controls in: top to bottom, left to right (a label and
// the list below it count as one row at the label's height).
const std::vector<int> launchReadingOrder{launchButton,  cancelButton,    advancedButton, languageCombo,
                                          detailCombo,   resolutionCombo, vsyncCheckBox};
const std::vector<int> advancedReadingOrder{okButton,       advancedCancelButton, textureCombo,   fullscreenCheckBox,
                                            gammaCheckBox,  glowCheckBox,         filteringCombo, distortionCheckBox,
                                            videoCheckBox,  antialiasCombo,       soundsCheckBox, eaxCheckBox,
                                            miceCheckBox};

// Starts the launcher in the game directory and waits until its launch dialog holds the
// focus on its first control.
void startLauncherWithFocus(const fs::path& game, RunningLauncher& run)
{
    ASSERT_NO_FATAL_FAILURE(startLauncher(game, run));
    ASSERT_TRUE(bringToForeground(run.window, actionTimeout)) << "the launcher does not come to the front";
    ASSERT_TRUE(waitForFocus(run.window, run.launchDialog, launchButton, actionTimeout))
        << "the launch dialog's Play button does not hold the focus; it is on control "
        << focusedControl(run.window, run.launchDialog);
}

// Presses a key and waits until the focus is on control id of dialog.
::testing::AssertionResult pressAndFocus(HWND window, HWND dialog, WORD key, WORD modifier, int id)
{
    if (!pressKey(window, key, modifier))
        return ::testing::AssertionFailure() << "the key could not be sent";
    if (!waitForFocus(window, dialog, id, actionTimeout))
        return ::testing::AssertionFailure() << "the focus went to control " << focusedControl(window, dialog)
                                             << " instead of " << id;
    return ::testing::AssertionSuccess();
}

// Walks the dialog with Tab from its first control, then with Shift+Tab back, and expects the
// reading order both ways (wrapping around at the ends). Disabled controls (locked settings,
// such as the demo's environmental audio) are skipped, as the dialog manager skips them.
void expectTabOrder(HWND window, HWND dialog, const std::vector<int>& readingOrder)
{
    std::vector<int> order;
    for (int id : readingOrder) {
        if (IsWindowEnabled(GetDlgItem(dialog, id)))
            order.push_back(id);
    }
    ASSERT_FALSE(order.empty());
    ASSERT_TRUE(waitForFocus(window, dialog, order.front(), actionTimeout));
    for (std::size_t i = 1; i <= order.size(); ++i) {
        const int next = order[i % order.size()];
        ASSERT_TRUE(pressAndFocus(window, dialog, VK_TAB, 0, next)) << "Tab number " << i;
    }
    for (std::size_t i = order.size(); i > 0; --i) {
        const int previous = order[i - 1];
        ASSERT_TRUE(pressAndFocus(window, dialog, VK_TAB, VK_SHIFT, previous)) << "Shift+Tab to " << previous;
    }
}

// The focus is on a visible control of the visible dialog.
void expectFocusVisible(HWND window, HWND dialog)
{
    HWND focus = focusedWindow(window);
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(GetParent(focus), dialog);
    EXPECT_TRUE(IsWindowVisible(focus)) << "the focus is on a hidden control " << GetDlgCtrlID(focus);
}

// The stub game's record, once it has written it; empty when the game was never started.
std::string waitForGameRecord(const fs::path& game)
{
    const fs::path record = game / "game_started.txt";
    for (int i = 0; i < 200 && !fs::exists(record); ++i)
        Sleep(50);
    Sleep(100);
    return readTextFile(record);
}

} // namespace

TEST(KeyboardEndToEnd, TabAndShiftTabFollowTheReadingOrderInBothDialogs)
{
    const fs::path game = prepareGameDirectory("keyboard-tab-order", "");
    RunningLauncher run;
    ASSERT_NO_FATAL_FAILURE(startLauncherWithFocus(game, run));
    EXPECT_TRUE(saveScreenshot(run.window, screenshotPath("keyboard-launch-focus-play")));
    ASSERT_NO_FATAL_FAILURE(expectTabOrder(run.window, run.launchDialog, launchReadingOrder));

    // Alt plus the Advanced button's mnemonic presses it; the advanced dialog takes the focus
    // on its OK button and no hidden control of the launch dialog keeps it.
    ASSERT_TRUE(pressKey(run.window, 'A', VK_MENU));
    HWND advanced = waitForDialog(run.window, DialogKind::advanced, actionTimeout);
    ASSERT_NE(advanced, nullptr);
    ASSERT_TRUE(waitForFocus(run.window, advanced, okButton, actionTimeout))
        << "focus on control " << GetDlgCtrlID(focusedWindow(run.window)) << " of "
        << (GetParent(focusedWindow(run.window)) == run.launchDialog ? "the hidden launch dialog" : "another window");
    expectFocusVisible(run.window, advanced);
    ASSERT_NO_FATAL_FAILURE(expectTabOrder(run.window, advanced, advancedReadingOrder));

    ASSERT_TRUE(pressAndFocus(run.window, advanced, VK_TAB, 0, advancedCancelButton));
    EXPECT_TRUE(saveScreenshot(run.window, screenshotPath("keyboard-advanced-focus-cancel")));

    closeWindow(run.window);
    EXPECT_EQ(run.process.waitForExit(actionTimeout), 0);
}

TEST(KeyboardEndToEnd, ChoicesMadeByKeyboardAreLaunchedWithEnterAndSaved)
{
    const fs::path game = prepareGameDirectory("keyboard-launch", "");
    RunningLauncher run;
    ASSERT_NO_FATAL_FAILURE(startLauncherWithFocus(game, run));
    HWND dialog = run.launchDialog;
    ASSERT_EQ(toUtf8(comboSelectionText(dialog, detailCombo)), "Medium");
    ASSERT_EQ(checkState(dialog, vsyncCheckBox), BST_UNCHECKED);

    // Alt plus a label's mnemonic focuses the combo box the label names.
    ASSERT_TRUE(pressAndFocus(run.window, dialog, 'D', VK_MENU, detailCombo)) << "Alt+D, \"&Detail level\"";
    ASSERT_TRUE(pressAndFocus(run.window, dialog, 'R', VK_MENU, resolutionCombo)) << "Alt+R, \"Screen &resolution\"";
    ASSERT_TRUE(pressAndFocus(run.window, dialog, 'L', VK_MENU, languageCombo)) << "Alt+L, \"&Language\"";

    // The arrow key changes the focused detail level; Space toggles the focused check box.
    ASSERT_TRUE(pressAndFocus(run.window, dialog, 'D', VK_MENU, detailCombo));
    ASSERT_TRUE(pressKey(run.window, VK_DOWN));
    EXPECT_TRUE(waitForCondition(actionTimeout, [&] { return toUtf8(comboSelectionText(dialog, detailCombo)) == "High"; }))
        << toUtf8(comboSelectionText(dialog, detailCombo));
    ASSERT_TRUE(pressAndFocus(run.window, dialog, VK_TAB, 0, resolutionCombo));
    ASSERT_TRUE(pressAndFocus(run.window, dialog, VK_TAB, 0, vsyncCheckBox));
    ASSERT_TRUE(pressKey(run.window, VK_SPACE));
    EXPECT_TRUE(waitForCondition(actionTimeout, [&] { return checkState(dialog, vsyncCheckBox) == BST_CHECKED; }));
    EXPECT_TRUE(saveScreenshot(run.window, screenshotPath("keyboard-launch-focus-vsync")));

    // Enter presses the default button, Play, from the check box.
    ASSERT_TRUE(pressKey(run.window, VK_RETURN));
    EXPECT_EQ(run.process.waitForExit(actionTimeout), 0);
    const std::string record = waitForGameRecord(game);
    ASSERT_FALSE(record.empty()) << "the game was not started";
    const fs::path options = game / "config" / "options.txt";
    EXPECT_EQ(optionValue(options, "render_use_vsync"), "1");
    EXPECT_EQ(optionValue(options, "texture_detail_level"), "100"); // "High" of the graphics detail
    EXPECT_EQ(optionValue(options, "anisotrophy"), "4");
}

TEST(KeyboardEndToEnd, EscInTheLaunchDialogQuitsWithoutStartingAnything)
{
    const fs::path game = prepareGameDirectory("keyboard-escape", "");
    RunningLauncher run;
    ASSERT_NO_FATAL_FAILURE(startLauncherWithFocus(game, run));
    // A choice that Esc must not apply.
    ASSERT_TRUE(pressAndFocus(run.window, run.launchDialog, 'D', VK_MENU, detailCombo));
    ASSERT_TRUE(pressKey(run.window, VK_DOWN));
    ASSERT_TRUE(waitForCondition(actionTimeout,
                                 [&] { return toUtf8(comboSelectionText(run.launchDialog, detailCombo)) == "High"; }));

    ASSERT_TRUE(pressKey(run.window, VK_ESCAPE));
    EXPECT_EQ(run.process.waitForExit(actionTimeout), 0);
    EXPECT_FALSE(fs::exists(game / "game_started.txt"));
    // Only the save at exit wrote the options, with the demo's medium textures.
    const fs::path options = game / "config" / "options.txt";
    EXPECT_EQ(optionValue(options, "texture_detail_level"), "50");
}

TEST(KeyboardEndToEnd, AdvancedDialogSpaceTogglesEnterAppliesAndEscReturnsWithoutApplying)
{
    const fs::path game = prepareGameDirectory("keyboard-advanced", "");
    RunningLauncher run;
    ASSERT_NO_FATAL_FAILURE(startLauncherWithFocus(game, run));

    ASSERT_TRUE(pressKey(run.window, 'A', VK_MENU));
    HWND advanced = waitForDialog(run.window, DialogKind::advanced, actionTimeout);
    ASSERT_NE(advanced, nullptr);
    ASSERT_TRUE(waitForFocus(run.window, advanced, okButton, actionTimeout));
    ASSERT_EQ(checkState(advanced, fullscreenCheckBox), BST_CHECKED);
    ASSERT_EQ(toUtf8(comboSelectionText(advanced, textureCombo)), "Medium");

    // Alt+T ("&Texture detail") focuses the texture combo box; Down picks High. Alt+F
    // ("&Full screen") toggles the check box and focuses it.
    ASSERT_TRUE(pressAndFocus(run.window, advanced, 'T', VK_MENU, textureCombo));
    ASSERT_TRUE(pressKey(run.window, VK_DOWN));
    ASSERT_TRUE(waitForCondition(actionTimeout, [&] { return toUtf8(comboSelectionText(advanced, textureCombo)) == "High"; }));
    ASSERT_TRUE(pressAndFocus(run.window, advanced, VK_TAB, 0, fullscreenCheckBox));
    ASSERT_TRUE(pressKey(run.window, VK_SPACE));
    ASSERT_TRUE(waitForCondition(actionTimeout, [&] { return checkState(advanced, fullscreenCheckBox) == BST_UNCHECKED; }));
    EXPECT_TRUE(saveScreenshot(run.window, screenshotPath("keyboard-advanced-focus-fullscreen")));

    // Esc: back to the launch dialog, nothing applied; the launch dialog has the focus again.
    ASSERT_TRUE(pressKey(run.window, VK_ESCAPE));
    HWND launch = waitForDialog(run.window, DialogKind::launch, actionTimeout);
    ASSERT_NE(launch, nullptr);
    ASSERT_TRUE(waitForFocus(run.window, launch, launchButton, actionTimeout));
    EXPECT_EQ(visibleDialogCount(run.window), 1);
    EXPECT_EQ(toUtf8(comboSelectionText(launch, detailCombo)), "Medium") << "Esc applied the advanced choices";

    // Reopened: the options' state, not the abandoned choices. Space, then Enter applies (OK).
    ASSERT_TRUE(pressKey(run.window, 'A', VK_MENU));
    ASSERT_EQ(waitForDialog(run.window, DialogKind::advanced, actionTimeout), advanced);
    ASSERT_TRUE(waitForFocus(run.window, advanced, okButton, actionTimeout));
    EXPECT_EQ(checkState(advanced, fullscreenCheckBox), BST_CHECKED);
    EXPECT_EQ(toUtf8(comboSelectionText(advanced, textureCombo)), "Medium");
    ASSERT_TRUE(pressAndFocus(run.window, advanced, 'T', VK_MENU, textureCombo));
    ASSERT_TRUE(pressKey(run.window, VK_DOWN));
    ASSERT_TRUE(waitForCondition(actionTimeout, [&] { return toUtf8(comboSelectionText(advanced, textureCombo)) == "High"; }));
    ASSERT_TRUE(pressAndFocus(run.window, advanced, VK_TAB, 0, fullscreenCheckBox));
    ASSERT_TRUE(pressKey(run.window, VK_SPACE));
    ASSERT_TRUE(waitForCondition(actionTimeout, [&] { return checkState(advanced, fullscreenCheckBox) == BST_UNCHECKED; }));
    ASSERT_TRUE(pressKey(run.window, VK_RETURN));
    launch = waitForDialog(run.window, DialogKind::launch, actionTimeout);
    ASSERT_NE(launch, nullptr);
    ASSERT_TRUE(waitForFocus(run.window, launch, launchButton, actionTimeout));
    // High textures with the other medium choices match no detail level but the catch-all.
    EXPECT_EQ(toUtf8(comboSelectionText(launch, detailCombo)), "Custom");

    closeWindow(run.window);
    EXPECT_EQ(run.process.waitForExit(actionTimeout), 0);
    const fs::path options = game / "config" / "options.txt";
    EXPECT_EQ(optionValue(options, "windowed"), "1");
    EXPECT_EQ(optionValue(options, "texture_detail_level"), "100");
    EXPECT_FALSE(fs::exists(game / "game_started.txt"));
}

int main(int argc, char** argv)
{
    return runScenarios(argc, argv, "e2e_keyboard");
}
