// End-to-end scenarios of the keyboard: the real launcher under Wine, played with real key
// presses through the system's input queue (Tab, Shift+Tab, arrows, Space, Enter, Esc and
// Alt plus a mnemonic), checked through the focus, the dialogs, the option files and the
// command line the stub game records.
#include "PlayerDriver.h"
#include "ScenarioSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <vector>

namespace fs = std::filesystem;
using namespace e2e;

namespace {

// Control ids of the launch dialog.
constexpr int launchButton = 1, cancelButton = 2, languageCombo = 1013, resolutionCombo = 1018, detailCombo = 1019,
              advancedButton = 1026, vsyncCheckBox = 1025, modLabel = 1024, modCombo = 1049;
// Control ids of the advanced dialog.
constexpr int okButton = 1, advancedCancelButton = 1029, textureCombo = 1021, fullscreenCheckBox = 1024,
              gammaCheckBox = 1030, glowCheckBox = 1032, filteringCombo = 1014, distortionCheckBox = 1035,
              videoCheckBox = 1027, antialiasCombo = 1022, soundsCheckBox = 1020, eaxCheckBox = 1023,
              miceCheckBox = 1025, defaultsButton = 1060;
// The line that tells why controls are disabled, in both dialogs.
constexpr int lockedHintLine = 1061;

// The order a reader sees the focusable controls in: top to bottom, left to right (a label and
// the list below it count as one row at the label's height).
const std::vector<int> launchReadingOrder{launchButton,  cancelButton,    advancedButton, languageCombo,
                                          detailCombo,   resolutionCombo, vsyncCheckBox,  modCombo};
const std::vector<int> advancedReadingOrder{okButton,       advancedCancelButton, defaultsButton, textureCombo,   fullscreenCheckBox,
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

// The launcher that a restart brought up (a process other than previous), with its process
// attached and its launch dialog found.
void waitForRestartedLauncher(DWORD previous, RunningLauncher& run)
{
    run.window = waitForLauncherWindow(0, startTimeout, previous);
    ASSERT_NE(run.window, nullptr) << "the launcher did not come back";
    ASSERT_TRUE(run.process.attach(windowProcess(run.window)));
    run.launchDialog = waitForDialog(run.window, DialogKind::launch, actionTimeout);
    ASSERT_NE(run.launchDialog, nullptr);
    ASSERT_TRUE(bringToForeground(run.window, actionTimeout));
    ASSERT_TRUE(waitForFocus(run.window, run.launchDialog, launchButton, actionTimeout));
}

// How many windows of class "editor window" are shown.
int launcherWindowCount()
{
    int count = 0;
    EnumWindows(
        [](HWND window, LPARAM counter) -> BOOL {
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            if (std::wstring(name) == L"editor window" && IsWindowVisible(window))
                ++*reinterpret_cast<int*>(counter);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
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

// Opens the advanced dialog with Alt+A, picks High textures with Alt+T and Down, applies them
// with Enter (OK), and opens the dialog again; the advanced dialog, focused on OK.
HWND advancedWithHighTextures(const RunningLauncher& run)
{
    if (!pressKey(run.window, 'A', VK_MENU))
        return nullptr;
    HWND advanced = waitForDialog(run.window, DialogKind::advanced, actionTimeout);
    if (advanced == nullptr || !waitForFocus(run.window, advanced, okButton, actionTimeout) ||
        !pressAndFocus(run.window, advanced, 'T', VK_MENU, textureCombo) || !pressKey(run.window, VK_DOWN) ||
        !waitForCondition(actionTimeout, [&] { return toUtf8(comboSelectionText(advanced, textureCombo)) == "High"; }) ||
        !pressKey(run.window, VK_RETURN) || waitForDialog(run.window, DialogKind::launch, actionTimeout) == nullptr ||
        !waitForFocus(run.window, run.launchDialog, launchButton, actionTimeout) || !pressKey(run.window, 'A', VK_MENU) ||
        waitForDialog(run.window, DialogKind::advanced, actionTimeout) != advanced ||
        !waitForFocus(run.window, advanced, okButton, actionTimeout))
        return nullptr;
    return advanced;
}

TEST(KeyboardEndToEnd, RestoreDefaultsAsksFirstNoKeepsTheChoiceAndYesRestoresIt)
{
    const fs::path game = prepareGameDirectory("keyboard-restore-defaults", "");
    const fs::path options = game / "config" / "options.txt";
    {
        // Answered No (its mnemonic N): the changed texture detail stays and OK saves it.
        RunningLauncher run;
        ASSERT_NO_FATAL_FAILURE(startLauncherWithFocus(game, run));
        EXPECT_FALSE(isVisible(run.launchDialog, lockedHintLine)) << "nothing of the launch dialog is locked";
        HWND advanced = advancedWithHighTextures(run);
        ASSERT_NE(advanced, nullptr) << "High textures could not be chosen by keyboard";
        // The demo locks environmental audio: the dialog says why in a line of text.
        EXPECT_FALSE(isEnabled(advanced, eaxCheckBox));
        EXPECT_TRUE(isVisible(advanced, lockedHintLine));
        EXPECT_EQ(toUtf8(controlText(advanced, lockedHintLine)),
                  "Environmental audio is fixed by the game or the active mod.");

        ASSERT_TRUE(pressKey(run.window, 'R', VK_MENU)) << "Alt+R, \"&Restore defaults\"";
        HWND box = waitForMessageBox(run.process.id(), actionTimeout);
        ASSERT_NE(box, nullptr) << "no question before the defaults are restored";
        EXPECT_EQ(toUtf8(windowText(box)), toUtf8(windowText(run.window)));
        EXPECT_NE(messageText(box).find(L"Restore the default settings? Your own choices of every setting in this "
                                        L"launcher are replaced by the game's defaults."),
                  std::wstring::npos)
            << toUtf8(messageText(box));
        EXPECT_TRUE(saveScreenshot(box, screenshotPath("restore-defaults-question")));
        ASSERT_TRUE(pressKey(box, 'N'));
        ASSERT_TRUE(waitForCondition(actionTimeout, [&] { return !IsWindow(box); })) << "N did not answer the box";
        EXPECT_EQ(toUtf8(comboSelectionText(advanced, textureCombo)), "High");
        ASSERT_TRUE(pressKey(run.window, 'O', VK_MENU)); // Alt+O, "&OK"
        ASSERT_NE(waitForDialog(run.window, DialogKind::launch, actionTimeout), nullptr);
        closeWindow(run.window);
        EXPECT_EQ(run.process.waitForExit(actionTimeout), 0);
        EXPECT_EQ(optionValue(options, "texture_detail_level"), "100");
    }
    {
        // Answered Yes (Y): the dialog shows the defaults at once; OK applies them, the launch
        // dialog shows them, and the exit saves them.
        RunningLauncher run;
        ASSERT_NO_FATAL_FAILURE(startLauncherWithFocus(game, run));
        ASSERT_TRUE(pressKey(run.window, 'A', VK_MENU));
        HWND advanced = waitForDialog(run.window, DialogKind::advanced, actionTimeout);
        ASSERT_NE(advanced, nullptr);
        ASSERT_TRUE(waitForFocus(run.window, advanced, okButton, actionTimeout));
        ASSERT_EQ(toUtf8(comboSelectionText(advanced, textureCombo)), "High");
        ASSERT_TRUE(pressKey(run.window, 'R', VK_MENU));
        HWND box = waitForMessageBox(run.process.id(), actionTimeout);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(optionValue(options, "texture_detail_level"), "100") << "the box changed the file";
        ASSERT_TRUE(pressKey(box, 'Y'));
        ASSERT_TRUE(waitForCondition(actionTimeout, [&] { return !IsWindow(box); })) << "Y did not answer the box";
        ASSERT_TRUE(waitForCondition(actionTimeout, [&] { return toUtf8(comboSelectionText(advanced, textureCombo)) == "Medium"; }))
            << "the dialog still shows " << toUtf8(comboSelectionText(advanced, textureCombo));
        EXPECT_EQ(optionValue(options, "texture_detail_level"), "100") << "restoring wrote the file before the exit";
        EXPECT_TRUE(saveScreenshot(run.window, screenshotPath("restore-defaults-restored")));
        ASSERT_TRUE(pressKey(run.window, 'O', VK_MENU)); // Alt+O, "&OK"
        ASSERT_NE(waitForDialog(run.window, DialogKind::launch, actionTimeout), nullptr);
        EXPECT_EQ(toUtf8(comboSelectionText(run.launchDialog, detailCombo)), "Medium");
        closeWindow(run.window);
        EXPECT_EQ(run.process.waitForExit(actionTimeout), 0);
        EXPECT_EQ(optionValue(options, "texture_detail_level"), "50");
    }
}

// Alt+A: the advanced dialog, once it holds the focus on OK; null when it did not.
HWND openAdvancedByKeyboard(const RunningLauncher& run)
{
    if (!pressKey(run.window, 'A', VK_MENU))
        return nullptr;
    HWND advanced = waitForDialog(run.window, DialogKind::advanced, actionTimeout);
    return advanced != nullptr && waitForFocus(run.window, advanced, okButton, actionTimeout) ? advanced : nullptr;
}

// Esc in the advanced dialog (its Cancel): back to the launch dialog with the focus on Play.
bool cancelAdvancedByKeyboard(const RunningLauncher& run)
{
    return pressKey(run.window, VK_ESCAPE) && waitForDialog(run.window, DialogKind::launch, actionTimeout) != nullptr &&
           waitForFocus(run.window, run.launchDialog, launchButton, actionTimeout);
}

TEST(KeyboardEndToEnd, CancelAfterRestoreDefaultsLeavesTheModsOptionFileAsItWas)
{
    const fs::path game = prepareGameDirectory("keyboard-restore-cancel", "irontrial");
    const fs::path modOptions = game / "mods" / "irontrial" / "config" / "options.txt";
    {
        // A first run turns vertical sync on (Alt+V clicks the box), applies it by going to the
        // advanced dialog (Alt+A) and back (Esc), and closes with Esc.
        RunningLauncher run;
        ASSERT_NO_FATAL_FAILURE(startLauncherWithFocus(game, run));
        ASSERT_EQ(checkState(run.launchDialog, vsyncCheckBox), BST_UNCHECKED);
        ASSERT_TRUE(pressKey(run.window, 'V', VK_MENU));
        ASSERT_TRUE(waitForCondition(actionTimeout, [&] { return checkState(run.launchDialog, vsyncCheckBox) == BST_CHECKED; }));
        ASSERT_NE(openAdvancedByKeyboard(run), nullptr);
        ASSERT_TRUE(cancelAdvancedByKeyboard(run));
        ASSERT_TRUE(pressKey(run.window, VK_ESCAPE));
        EXPECT_EQ(run.process.waitForExit(actionTimeout), 0);
    }
    const std::string before = readTextFile(modOptions);
    ASSERT_EQ(optionValue(modOptions, "render_use_vsync"), "1") << before;

    // Advanced, Restore defaults, Yes, Cancel, then Esc in the launch dialog.
    RunningLauncher run;
    ASSERT_NO_FATAL_FAILURE(startLauncherWithFocus(game, run));
    const std::wstring detailBefore = comboSelectionText(run.launchDialog, detailCombo);
    HWND advanced = openAdvancedByKeyboard(run);
    ASSERT_NE(advanced, nullptr);
    const std::wstring textureBefore = comboSelectionText(advanced, textureCombo);
    const int fullscreenBefore = checkState(advanced, fullscreenCheckBox);
    ASSERT_TRUE(pressKey(run.window, 'R', VK_MENU)) << "Alt+R, \"&Restore defaults\"";
    HWND box = waitForMessageBox(run.process.id(), actionTimeout);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(pressKey(box, 'Y'));
    ASSERT_TRUE(waitForCondition(actionTimeout, [&] { return !IsWindow(box); })) << "Y did not answer the box";
    Sleep(300);
    EXPECT_TRUE(saveScreenshot(run.window, screenshotPath("restore-defaults-before-cancel")));
    ASSERT_TRUE(pressKey(run.window, VK_ESCAPE)); // Cancel
    HWND launch = waitForDialog(run.window, DialogKind::launch, actionTimeout);
    ASSERT_NE(launch, nullptr);
    EXPECT_EQ(checkState(launch, vsyncCheckBox), BST_CHECKED) << "Cancel did not undo the restore";
    EXPECT_EQ(toUtf8(comboSelectionText(launch, detailCombo)), toUtf8(detailBefore));
    EXPECT_TRUE(saveScreenshot(run.window, screenshotPath("restore-defaults-cancelled")));
    ASSERT_EQ(openAdvancedByKeyboard(run), advanced);
    EXPECT_EQ(toUtf8(comboSelectionText(advanced, textureCombo)), toUtf8(textureBefore));
    EXPECT_EQ(checkState(advanced, fullscreenCheckBox), fullscreenBefore);
    ASSERT_TRUE(cancelAdvancedByKeyboard(run));
    ASSERT_TRUE(pressKey(run.window, VK_ESCAPE));
    EXPECT_EQ(run.process.waitForExit(actionTimeout), 0);
    EXPECT_EQ(readTextFile(modOptions), before) << "the mod's option file changed";
    EXPECT_FALSE(fs::exists(game / "game_started.txt"));
}

TEST(KeyboardEndToEnd, TheLanguageListSwitchesOnceOnEnterAndTheEnterStartsNoGame)
{
    const fs::path game = prepareGameDirectory("keyboard-language", "");
    RunningLauncher run;
    ASSERT_NO_FATAL_FAILURE(startLauncherWithFocus(game, run));
    HWND dialog = run.launchDialog;

    // Alt+L, Alt+Down opens the list, Down moves to Deutsch: nothing happens yet.
    ASSERT_TRUE(pressAndFocus(run.window, dialog, 'L', VK_MENU, languageCombo));
    ASSERT_TRUE(pressKey(run.window, VK_DOWN, VK_MENU));
    ASSERT_TRUE(waitForCondition(actionTimeout, [&] {
        return SendDlgItemMessageW(dialog, languageCombo, CB_GETDROPPEDSTATE, 0, 0) != 0;
    })) << "Alt+Down did not open the list";
    ASSERT_TRUE(pressKey(run.window, VK_DOWN));
    Sleep(1000);
    EXPECT_TRUE(run.process.isRunning()) << "the launcher restarted before the choice was confirmed";
    // Enter confirms: one restart, in German, and no game.
    ASSERT_TRUE(pressKey(run.window, VK_RETURN));
    EXPECT_EQ(run.process.waitForExit(actionTimeout), 0);
    RunningLauncher restarted;
    ASSERT_NO_FATAL_FAILURE(waitForRestartedLauncher(run.process.id(), restarted));
    EXPECT_EQ(toUtf8(comboSelectionText(restarted.launchDialog, languageCombo)), "Deutsch");
    Sleep(2000);
    EXPECT_EQ(launcherWindowCount(), 1) << "more than one launcher came back";
    EXPECT_TRUE(restarted.process.isRunning());
    EXPECT_FALSE(fs::exists(game / "game_started.txt")) << "the Enter that confirmed the list started the game";
    EXPECT_EQ(optionValue(game / "config" / "options.txt", "menu_language"), "1");

    // On the closed list an arrow key alone changes nothing; Esc then quits without a restart.
    ASSERT_TRUE(pressAndFocus(restarted.window, restarted.launchDialog, 'P', VK_MENU, languageCombo)) << "Alt+P, \"S&prache\"";
    ASSERT_TRUE(pressKey(restarted.window, VK_DOWN));
    ASSERT_TRUE(waitForCondition(actionTimeout, [&] {
        return toUtf8(comboSelectionText(restarted.launchDialog, languageCombo)) != "Deutsch";
    }));
    Sleep(1000);
    EXPECT_TRUE(restarted.process.isRunning()) << "an arrow key on the closed list restarted the launcher";
    ASSERT_TRUE(pressKey(restarted.window, VK_ESCAPE));
    EXPECT_EQ(restarted.process.waitForExit(actionTimeout), 0);
    Sleep(2000);
    EXPECT_EQ(launcherWindowCount(), 0);
    EXPECT_EQ(optionValue(game / "config" / "options.txt", "menu_language"), "1");
}

TEST(KeyboardEndToEnd, TheModListSwitchesTheModByKeyboardAndBack)
{
    const fs::path game = prepareGameDirectory("keyboard-mod", "");
    RunningLauncher run;
    ASSERT_NO_FATAL_FAILURE(startLauncherWithFocus(game, run));
    EXPECT_EQ(comboEntries(run.launchDialog, modCombo),
              (std::vector<std::wstring>{L"(no mod)", L"Iron Trial", L"The Long Night"}));
    EXPECT_EQ(toUtf8(comboSelectionText(run.launchDialog, modCombo)), "(no mod)");

    // Alt+M ("&Mod") focuses the list; Down, then Enter confirms the change.
    ASSERT_TRUE(pressAndFocus(run.window, run.launchDialog, 'M', VK_MENU, modCombo));
    ASSERT_TRUE(pressKey(run.window, VK_DOWN));
    ASSERT_TRUE(pressKey(run.window, VK_RETURN));
    EXPECT_EQ(run.process.waitForExit(actionTimeout), 0);
    EXPECT_EQ(readTextFile(game / "mods" / "active.txt"), "irontrial");
    RunningLauncher second;
    ASSERT_NO_FATAL_FAILURE(waitForRestartedLauncher(run.process.id(), second));
    EXPECT_EQ(toUtf8(comboSelectionText(second.launchDialog, modCombo)), "Iron Trial");
    EXPECT_FALSE(fs::exists(game / "game_started.txt"));
    EXPECT_TRUE(saveScreenshot(second.window, screenshotPath("keyboard-mod-iron-trial")));

    // Back to no mod: Alt+M, Up, and the focus leaving the list (Tab) confirms.
    ASSERT_TRUE(pressAndFocus(second.window, second.launchDialog, 'M', VK_MENU, modCombo));
    ASSERT_TRUE(pressKey(second.window, VK_UP));
    ASSERT_TRUE(pressKey(second.window, VK_TAB));
    EXPECT_EQ(second.process.waitForExit(actionTimeout), 0);
    EXPECT_EQ(readTextFile(game / "mods" / "active.txt"), "");
    RunningLauncher third;
    ASSERT_NO_FATAL_FAILURE(waitForRestartedLauncher(second.process.id(), third));
    EXPECT_EQ(toUtf8(comboSelectionText(third.launchDialog, modCombo)), "(no mod)");
    closeWindow(third.window);
    EXPECT_EQ(third.process.waitForExit(actionTimeout), 0);
    EXPECT_FALSE(fs::exists(game / "game_started.txt"));
}

TEST(KeyboardEndToEnd, PlayWithAModLeavesTheBaseGamesOptionFileAsItWas)
{
    const fs::path game = prepareGameDirectory("keyboard-play-mod", "longnight");
    {
        std::ofstream out(game / "config" / "options.txt", std::ios::binary);
        out << "Net\n{\n   net_player_name = Wanderer\n}\nSounds\n{\n   music_volume = 70\n   ambient_volume = 80\n}\n";
    }
    RunningLauncher run;
    ASSERT_NO_FATAL_FAILURE(startLauncherWithFocus(game, run));
    EXPECT_EQ(toUtf8(comboSelectionText(run.launchDialog, modCombo)), "The Long Night");
    // The start-up has read (and written in the saved layout) the base game's file by now.
    const std::string before = readTextFile(game / "config" / "options.txt");
    ASSERT_FALSE(before.empty());

    ASSERT_TRUE(pressAndFocus(run.window, run.launchDialog, VK_TAB, 0, cancelButton));
    ASSERT_TRUE(pressAndFocus(run.window, run.launchDialog, VK_TAB, VK_SHIFT, launchButton));
    ASSERT_TRUE(pressKey(run.window, VK_RETURN));
    EXPECT_EQ(run.process.waitForExit(actionTimeout), 0);
    const std::string record = waitForGameRecord(game);
    ASSERT_FALSE(record.empty()) << "the game was not started";
    EXPECT_NE(record.find("-mod=longnight"), std::string::npos) << record;

    EXPECT_EQ(readTextFile(game / "config" / "options.txt"), before) << "Play rewrote the base game's options";
    EXPECT_EQ(optionValue(game / "config" / "options.txt", "net_player_name"), "Wanderer");
    EXPECT_EQ(optionValue(game / "config" / "options.txt", "music_volume"), "70");
    EXPECT_FALSE(optionValue(game / "mods" / "longnight" / "config" / "options.txt", "net_player_name").empty());
}

TEST(KeyboardEndToEnd, TheModRowInEachLanguage)
{
    const struct {
        const char* language; // the three language options
        const char* name;
        const wchar_t* label;
    } languages[] = {
        {"0", "en", L"&Mod"},
        {"1", "de", L"&Mod"},
        {"2", "fr", L"M&od"},
    };
    for (const auto& l : languages) {
        SCOPED_TRACE(l.name);
        const fs::path game = prepareGameDirectory(std::string("mod-row-") + l.name, "longnight");
        for (const fs::path& folder : {game, game / "mods" / "longnight"}) {
            std::ofstream out(folder / "config" / "options.txt", std::ios::binary);
            out << "Locale\n{\n   menu_language = " << l.language << "\n   speech_language = " << l.language
                << "\n   subtitle_language = " << l.language << "\n}\n";
        }
        RunningLauncher run;
        ASSERT_NO_FATAL_FAILURE(startLauncher(game, run));
        EXPECT_TRUE(isVisible(run.launchDialog, modLabel));
        EXPECT_TRUE(isVisible(run.launchDialog, modCombo));
        EXPECT_EQ(toUtf8(controlText(run.launchDialog, modLabel)), toUtf8(l.label));
        EXPECT_EQ(toUtf8(comboSelectionText(run.launchDialog, modCombo)), "The Long Night");
        EXPECT_TRUE(saveScreenshot(run.window, screenshotPath(std::string("mod-row-") + l.name)));
        closeWindow(run.window);
        EXPECT_EQ(run.process.waitForExit(actionTimeout), 0);
    }
}

int main(int argc, char** argv)
{
    return runScenarios(argc, argv, "e2e_keyboard");
}
