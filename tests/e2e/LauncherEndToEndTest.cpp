// End-to-end scenarios: the real launcher under Wine in a copy of the demo game directory,
// played with window messages the way a player clicks through it, checked through its windows,
// the option files it writes and the command line the stub game records.
#include "PlayerDriver.h"
#include "ScenarioSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

namespace fs = std::filesystem;
using namespace e2e;

namespace {

// Control ids of the two dialogs.
constexpr int launchButton = 1, cancelButton = 2, updateButton = 3, languageCombo = 1013, resolutionCombo = 1018,
              graphicsGroup = 1040, detailCombo = 1019, advancedButton = 1026, languageLabel = 1034,
              detailLabel = 1035, resolutionLabel = 1036, vsyncCheckBox = 1025;
// Ids of the advanced dialog. okButton shares the value 1 with launchButton; which control is
// meant depends only on the dialog handle passed with it.
constexpr int okButton = 1, advancedCancelButton = 1029, textureCombo = 1021, textureLabel = 1042,
              fullscreenCheckBox = 1024, soundsCheckBox = 1020;

// The demo's texts of the controls checked here, per language.
struct LanguageTexts {
    // Texts of the launch dialog: the top-level window's caption and the labels and buttons that
    // expectLaunchTexts compares.
    std::wstring caption, launch, cancel, advanced, language, resolution, graphics, detail, vsync, update;
    // Texts of the advanced dialog. medium, high and custom are list entries without mnemonics,
    // shared by the detail list of the launch dialog and the texture list of the advanced dialog.
    std::wstring ok, textureDetail, fullscreen, medium, high, custom;
};

// Control texts carry their mnemonics ("&" before the shortcut letter); list entries do not.
const LanguageTexts english{L"Velmora Launcher", L"&Play", L"&Cancel", L"&Advanced...", L"&Language",
                            L"Screen &resolution", L"&Graphics", L"&Detail level", L"&Vertical sync", L"&Updates",
                            L"&OK", L"&Texture detail", L"&Full screen", L"Medium", L"High", L"Custom"};
// The non-ASCII letters are written as universal character names, so the expected texts do not
// depend on how this source file is encoded.
const LanguageTexts german{L"Velmora \u2013 Spielstarter", L"&Spielen", L"&Abbrechen", L"&Erweitert...", L"S&prache",
                           L"&Bildschirmaufl\u00f6sung", L"&Grafik", L"&Detailstufe", L"&Vertikale Synchronisation",
                           L"Ak&tualisieren", L"&OK", L"&Texturdetails", L"&Vollbild", L"Mittel", L"Hoch",
                           L"Benutzerdefiniert"};

// Resolutions that must each appear in the launcher's list. The tests check membership only, so
// the order here, which is not by width, does not matter.
const std::vector<std::wstring> fixedResolutions{
    L"640x480",  L"800x600",  L"1024x768", L"1280x960",  L"1280x1024", L"1600x1200", L"1280x720",
    L"1280x800", L"1366x768", L"1440x900", L"1680x1050", L"1920x1080", L"1920x1200", L"2560x1600"};

// Every comparison goes through UTF-8, so a failing check prints both texts as readable narrow
// strings.
std::string narrow(const std::wstring& text)
{
    return toUtf8(text);
}

// The caption is read from the top-level window and every other text from the dialog inside it.
// EXPECT rather than ASSERT lets one run report every mismatched text, not just the first.
void expectLaunchTexts(HWND window, HWND dialog, const LanguageTexts& texts)
{
    EXPECT_EQ(narrow(windowText(window)), narrow(texts.caption));
    EXPECT_EQ(narrow(controlText(dialog, launchButton)), narrow(texts.launch));
    EXPECT_EQ(narrow(controlText(dialog, cancelButton)), narrow(texts.cancel));
    EXPECT_EQ(narrow(controlText(dialog, advancedButton)), narrow(texts.advanced));
    EXPECT_EQ(narrow(controlText(dialog, languageLabel)), narrow(texts.language));
    EXPECT_EQ(narrow(controlText(dialog, resolutionLabel)), narrow(texts.resolution));
    EXPECT_EQ(narrow(controlText(dialog, graphicsGroup)), narrow(texts.graphics));
    EXPECT_EQ(narrow(controlText(dialog, detailLabel)), narrow(texts.detail));
    EXPECT_EQ(narrow(controlText(dialog, vsyncCheckBox)), narrow(texts.vsync));
    EXPECT_EQ(narrow(controlText(dialog, updateButton)), narrow(texts.update));
}

// The top-level window's client area is the dialog, the window is centred on the screen, and
// every control of the dialog lies inside the dialog.
void expectLayout(HWND window, HWND dialog)
{
    // The dialog's window size must equal the top-level window's client size, so the dialog fills
    // the client area with no margin on any side.
    RECT client{}, dialogRect{}, outer{};
    GetClientRect(window, &client);
    GetWindowRect(dialog, &dialogRect);
    GetWindowRect(window, &outer);
    EXPECT_EQ(client.right, dialogRect.right - dialogRect.left);
    EXPECT_EQ(client.bottom, dialogRect.bottom - dialogRect.top);
    // Centring is checked by comparing the gap on the left with the gap on the right, and the top
    // with the bottom.
    RECT desktop{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    // A difference of one pixel is allowed for an odd leftover. For example, on a 1024-wide
    // desktop a 601-wide window leaves gaps of 211 and 212, a difference of 1, which passes.
    EXPECT_LE(std::abs((outer.left - desktop.left) - (desktop.right - outer.right)), 1);
    EXPECT_LE(std::abs((outer.top - desktop.top) - (desktop.bottom - outer.bottom)), 1);

    // Walks only the dialog's direct children (GW_CHILD, then GW_HWNDNEXT), not windows nested
    // inside them.
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT rect{};
        GetWindowRect(child, &rect);
        const int id = GetDlgCtrlID(child);
        // A drop-down list's height includes its closed list; only its visible box must fit.
        const LONG bottom = rect.top + std::min<LONG>(rect.bottom - rect.top, 30);
        // For example, a drop-down whose window is 200 pixels tall is counted as 30 tall, while a
        // 23-pixel button keeps its full 23.
        EXPECT_TRUE(rect.left >= dialogRect.left && rect.right <= dialogRect.right && rect.top >= dialogRect.top &&
                    bottom <= dialogRect.bottom)
            << "control " << id << " lies outside the dialog";
    }
}

// wcstol stops at the first non-digit, so "1280x720" gives 1280. Entries with equal widths compare
// as equal, so is_sorted accepts them in either order.
int resolutionWidth(const std::wstring& text)
{
    return std::wcstol(text.c_str(), nullptr, 10);
}

// The stub game's record, once it has written it; empty when the game was never started.
std::string waitForGameRecord(const fs::path& game)
{
    // Polls up to 200 times at 50 ms each, about 10 s in all, for the stub game to create its
    // record.
    const fs::path record = game / "game_started.txt";
    for (int i = 0; i < 200 && !fs::exists(record); ++i)
        Sleep(50);
    // Waits another 100 ms after the file shows up, or after the timeout, so the writer has time
    // to finish before the file is read.
    Sleep(100);
    return readTextFile(record);
}

// Returns the text after the first "key=" up to the next newline, or to the end when no newline
// follows. In that case find returns npos, and substr clamps the too-large count.
std::string recordLine(const std::string& record, const std::string& key)
{
    const std::string prefix = key + "=";
    std::size_t start = record.find(prefix);
    // "<missing>" keeps an absent key apart from a present but empty value, such as the empty
    // "args" expected when no mod is used.
    if (start == std::string::npos)
        return "<missing>";
    start += prefix.size();
    return record.substr(start, record.find('\n', start) - start);
}

std::string lower(std::string text)
{
    // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values.
    // Only single bytes are folded, so this is ASCII case folding, used to compare paths without
    // regard to case.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

// Starting in an empty base directory, the launcher must show the English launch dialog with the
// demo's default options, and Cancel must exit without starting the game.
TEST(LauncherEndToEnd, StartUpShowsTheLocalizedLaunchDialogWithTheResolutionList)
{
    const fs::path game = prepareGameDirectory("startup", "");
    RunningLauncher run;
    ASSERT_NO_FATAL_FAILURE(startLauncher(game, run));
    HWND dialog = run.launchDialog;

    // Only the launch dialog is visible at startup.
    EXPECT_EQ(visibleDialogCount(run.window), 1);
    expectLaunchTexts(run.window, dialog, english);
    // With nothing to update, the update button is both hidden and disabled.
    EXPECT_FALSE(isVisible(dialog, updateButton));
    EXPECT_FALSE(isEnabled(dialog, updateButton));
    expectLayout(run.window, dialog);

    const std::vector<std::wstring> languages = comboEntries(dialog, languageCombo);
    EXPECT_EQ(languages, (std::vector<std::wstring>{L"English", L"Deutsch", L"Fran\u00e7ais", L"Mixed"}));
    EXPECT_EQ(narrow(comboSelectionText(dialog, languageCombo)), "English");
    EXPECT_EQ(narrow(comboSelectionText(dialog, detailCombo)), narrow(english.medium));

    // Every fixed resolution is offered, the list is sorted by width and the options' current
    // resolution (the demo's 1024 x 768) is selected.
    const std::vector<std::wstring> resolutions = comboEntries(dialog, resolutionCombo);
    // Each fixed resolution must be present; the launcher may offer more, for example ones
    // reported by the display.
    for (const std::wstring& text : fixedResolutions)
        EXPECT_NE(std::find(resolutions.begin(), resolutions.end(), text), resolutions.end()) << narrow(text);
    EXPECT_TRUE(std::is_sorted(resolutions.begin(), resolutions.end(),
                               [](const std::wstring& a, const std::wstring& b) {
                                   return resolutionWidth(a) < resolutionWidth(b);
                               }));
    EXPECT_EQ(narrow(comboSelectionText(dialog, resolutionCombo)), "1024x768");
    EXPECT_EQ(checkState(dialog, vsyncCheckBox), BST_UNCHECKED);

    EXPECT_TRUE(saveScreenshot(run.window, screenshotPath("startup-launch-dialog")));

    // Cancel must end the launcher with exit code 0.
    ASSERT_TRUE(click(dialog, cancelButton));
    EXPECT_EQ(run.process.waitForExit(actionTimeout), 0);
    // Cancel saves nothing itself; the option manager saves at exit.
    const fs::path options = game / "config" / "options.txt";
    // The saved options still hold the demo's 1024 x 768, since nothing was changed.
    EXPECT_EQ(optionValue(options, "screen_width"), "1024");
    EXPECT_EQ(optionValue(options, "screen_height"), "768");
    // The stub game writes game_started.txt, so its absence shows that Cancel did not launch.
    EXPECT_FALSE(fs::exists(game / "game_started.txt"));
}

// The player's choices in the launch dialog must reach options.txt, and with no mod the game must
// get an empty command line and the game directory as its working directory.
TEST(LauncherEndToEnd, LaunchWithoutModStartsTheGameWithNoArguments)
{
    const fs::path game = prepareGameDirectory("launch-no-mod", "");
    RunningLauncher run;
    ASSERT_NO_FATAL_FAILURE(startLauncher(game, run));
    HWND dialog = run.launchDialog;

    ASSERT_TRUE(selectComboText(dialog, resolutionCombo, L"800x600"));
    ASSERT_TRUE(selectComboText(dialog, detailCombo, english.high));
    // Vertical sync starts unchecked, so one toggle turns it on. That shows up later as
    // render_use_vsync = 1.
    ASSERT_TRUE(toggleCheckBox(dialog, vsyncCheckBox));
    EXPECT_EQ(checkState(dialog, vsyncCheckBox), BST_CHECKED);
    ASSERT_TRUE(click(dialog, launchButton));
    EXPECT_EQ(run.process.waitForExit(actionTimeout), 0);

    const std::string record = waitForGameRecord(game);
    ASSERT_FALSE(record.empty()) << "the game was not started";
    EXPECT_EQ(recordLine(record, "args"), "");
    // Both sides are lowered because the working directory the stub records may differ in case
    // from the path the test built.
    EXPECT_EQ(lower(recordLine(record, "cwd")), lower(toUtf8(game.wstring())));

    const fs::path options = game / "config" / "options.txt";
    EXPECT_EQ(optionValue(options, "screen_width"), "800");
    EXPECT_EQ(optionValue(options, "screen_height"), "600");
    EXPECT_EQ(optionValue(options, "render_use_vsync"), "1");
    EXPECT_EQ(optionValue(options, "texture_detail_level"), "100"); // "High" of the graphics detail
    EXPECT_EQ(optionValue(options, "anisotrophy"), "4");
}

// The second argument of prepareGameDirectory names a mod, here irontrial. Launching must then
// pass the mod and the three language options, and save under mods/irontrial.
TEST(LauncherEndToEnd, LaunchWithModPassesTheModAndTheLanguagesAndSavesInTheModFolder)
{
    const fs::path game = prepareGameDirectory("launch-mod", "irontrial");
    RunningLauncher run;
    ASSERT_NO_FATAL_FAILURE(startLauncher(game, run));
    HWND dialog = run.launchDialog;

    ASSERT_TRUE(selectComboText(dialog, resolutionCombo, L"1280x1024"));
    ASSERT_TRUE(click(dialog, launchButton));
    EXPECT_EQ(run.process.waitForExit(actionTimeout), 0);

    const std::string record = waitForGameRecord(game);
    ASSERT_FALSE(record.empty()) << "the game was not started";
    // The languages are the base directory's (English, 0), carried over the mod's option files.
    EXPECT_EQ(recordLine(record, "args"), "-mod=irontrial -menu_language=0 -speech_language=0 -subtitle_language=0");
    EXPECT_EQ(lower(recordLine(record, "cwd")), lower(toUtf8(game.wstring())));

    // Launch saved into the mod's folder, the current directory of the second options pass.
    const fs::path modOptions = game / "mods" / "irontrial" / "config" / "options.txt";
    EXPECT_EQ(optionValue(modOptions, "screen_width"), "1280");
    EXPECT_EQ(optionValue(modOptions, "screen_height"), "1024");
    EXPECT_EQ(optionValue(modOptions, "menu_language"), "0");
}

// Picking another language must save it and restart the launcher, which then shows both dialogs in
// German.
TEST(LauncherEndToEnd, LanguageChangeRestartsTheLauncherInTheNewLanguage)
{
    const fs::path game = prepareGameDirectory("language", "");
    RunningLauncher run;
    ASSERT_NO_FATAL_FAILURE(startLauncher(game, run));

    // A pick with the mouse: the list opens, Deutsch is clicked, the list closes with it.
    ASSERT_TRUE(pickComboEntryWithMouse(run.window, run.launchDialog, languageCombo, 1));
    // The first process exits with 0 by itself; the pick alone ends it.
    EXPECT_EQ(run.process.waitForExit(actionTimeout), 0);

    HWND window = waitForLauncherWindow(0, startTimeout, run.process.id());
    ASSERT_NE(window, nullptr) << "the launcher did not come back";
    Process restarted;
    // The restarted launcher is a new process, attached through its window, so the test can wait
    // for its exit later on.
    ASSERT_TRUE(restarted.attach(windowProcess(window)));
    HWND dialog = waitForDialog(window, DialogKind::launch, actionTimeout);
    ASSERT_NE(dialog, nullptr);

    expectLaunchTexts(window, dialog, german);
    EXPECT_EQ(narrow(comboSelectionText(dialog, languageCombo)), "Deutsch");
    EXPECT_EQ(narrow(comboSelectionText(dialog, detailCombo)), narrow(german.medium));
    expectLayout(window, dialog);
    EXPECT_TRUE(saveScreenshot(window, screenshotPath("language-launch-dialog-de")));

    // The change was saved before the restart.
    const fs::path options = game / "config" / "options.txt";
    // All three language options take the code of the picked entry, 1.
    EXPECT_EQ(optionValue(options, "menu_language"), "1");
    EXPECT_EQ(optionValue(options, "speech_language"), "1");
    EXPECT_EQ(optionValue(options, "subtitle_language"), "1");

    // The advanced dialog in the new language too.
    ASSERT_TRUE(click(dialog, advancedButton));
    HWND advanced = waitForDialog(window, DialogKind::advanced, actionTimeout);
    ASSERT_NE(advanced, nullptr);
    EXPECT_EQ(narrow(controlText(advanced, textureLabel)), narrow(german.textureDetail));
    EXPECT_EQ(narrow(controlText(advanced, fullscreenCheckBox)), narrow(german.fullscreen));
    EXPECT_EQ(narrow(controlText(advanced, advancedCancelButton)), narrow(german.cancel));
    EXPECT_TRUE(saveScreenshot(window, screenshotPath("language-advanced-dialog-de")));
    // Cancel in the advanced dialog goes back to the launch dialog, whose handle is looked up
    // again before it is used.
    ASSERT_TRUE(click(advanced, advancedCancelButton));
    dialog = waitForDialog(window, DialogKind::launch, actionTimeout);
    ASSERT_NE(dialog, nullptr);

    ASSERT_TRUE(click(dialog, cancelButton));
    EXPECT_EQ(restarted.waitForExit(actionTimeout), 0);
    EXPECT_FALSE(fs::exists(game / "game_started.txt"));
}

// Choices made in the advanced dialog and confirmed with OK must be saved when the window is
// closed, with no button in either dialog used to end the launcher.
TEST(LauncherEndToEnd, AdvancedChoicesAreSavedWhenTheWindowIsClosed)
{
    const fs::path game = prepareGameDirectory("advanced", "");
    RunningLauncher run;
    ASSERT_NO_FATAL_FAILURE(startLauncher(game, run));

    ASSERT_TRUE(click(run.launchDialog, advancedButton));
    HWND advanced = waitForDialog(run.window, DialogKind::advanced, actionTimeout);
    ASSERT_NE(advanced, nullptr);
    // The advanced dialog takes the place of the launch dialog in the same window, so still only
    // one dialog is visible.
    EXPECT_EQ(visibleDialogCount(run.window), 1);

    EXPECT_EQ(narrow(windowText(run.window)), narrow(english.caption));
    EXPECT_EQ(narrow(controlText(advanced, okButton)), narrow(english.ok));
    EXPECT_EQ(narrow(controlText(advanced, advancedCancelButton)), narrow(english.cancel));
    EXPECT_EQ(narrow(controlText(advanced, textureLabel)), narrow(english.textureDetail));
    EXPECT_EQ(narrow(controlText(advanced, fullscreenCheckBox)), narrow(english.fullscreen));
    EXPECT_EQ(comboEntries(advanced, textureCombo),
              (std::vector<std::wstring>{L"Low", english.medium, english.high, english.custom}));
    EXPECT_EQ(narrow(comboSelectionText(advanced, textureCombo)), narrow(english.medium));
    EXPECT_EQ(checkState(advanced, fullscreenCheckBox), BST_CHECKED);
    EXPECT_EQ(checkState(advanced, soundsCheckBox), BST_CHECKED);
    // No control text is left showing its locale key.
    for (HWND child = GetWindow(advanced, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        EXPECT_NE(narrow(windowText(child)).rfind("launcher_", 0), 0u) << narrow(windowText(child));
    expectLayout(run.window, advanced);
    EXPECT_TRUE(saveScreenshot(run.window, screenshotPath("advanced-dialog")));

    // Full screen starts checked, so this toggle clears it. That is saved as windowed = 1.
    ASSERT_TRUE(toggleCheckBox(advanced, fullscreenCheckBox));
    ASSERT_TRUE(selectComboText(advanced, textureCombo, english.high));
    ASSERT_TRUE(click(advanced, okButton));
    HWND launch = waitForDialog(run.window, DialogKind::launch, actionTimeout);
    ASSERT_NE(launch, nullptr);
    EXPECT_EQ(visibleDialogCount(run.window), 1);
    // High textures with the other medium choices match no detail level but the catch-all.
    EXPECT_EQ(narrow(comboSelectionText(launch, detailCombo)), narrow(english.custom));

    // The top-level window is closed directly; the options are still written, as the check of
    // windowed and texture_detail_level below expects.
    closeWindow(run.window);
    EXPECT_EQ(run.process.waitForExit(actionTimeout), 0);
    const fs::path options = game / "config" / "options.txt";
    EXPECT_EQ(optionValue(options, "windowed"), "1");
    EXPECT_EQ(optionValue(options, "texture_detail_level"), "100");
    EXPECT_FALSE(fs::exists(game / "game_started.txt"));
}

// With false as the third argument the game's executable is left out. Launch must then show an
// error box, and the launcher must quit only after the player answers it.
TEST(LauncherEndToEnd, MissingGameShowsAnErrorBoxAndTheLauncherStillQuits)
{
    const fs::path game = prepareGameDirectory("missing-game", "", false);
    RunningLauncher run;
    ASSERT_NO_FATAL_FAILURE(startLauncher(game, run));

    ASSERT_TRUE(click(run.launchDialog, launchButton));
    HWND box = waitForMessageBox(run.process.id(), actionTimeout);
    ASSERT_NE(box, nullptr) << "no error box";
    // While the box is open, the launcher is still running.
    EXPECT_TRUE(run.process.isRunning());
    EXPECT_EQ(narrow(windowText(box)), narrow(english.caption));
    std::wstring message;
    // The message is assembled from every static text in the box, so it can be found however the
    // box splits it into lines.
    for (const std::wstring& text : staticTexts(box))
        message += text + L"\n";
    EXPECT_NE(message.find(L"The program could not be started."), std::wstring::npos) << narrow(message);
    EXPECT_NE(message.find(L"velmora.exe"), std::wstring::npos) << narrow(message);
    EXPECT_TRUE(saveScreenshot(box, screenshotPath("missing-game-error-box")));

    // The box stays until the player answers it; then the launcher quits as after any Launch.
    Sleep(500);
    // Half a second later the box is still shown; it does not close on its own.
    EXPECT_TRUE(IsWindowVisible(box));
    ASSERT_TRUE(click(box, IDOK));
    EXPECT_EQ(run.process.waitForExit(actionTimeout), 0);
    // Options are written even when the game could not be started.
    EXPECT_TRUE(fs::exists(game / "config" / "options.txt"));
}

int main(int argc, char** argv)
{
    // Runs every scenario in this file through runScenarios, which is given the name "e2e_driver".
    return runScenarios(argc, argv, "e2e_driver");
}
