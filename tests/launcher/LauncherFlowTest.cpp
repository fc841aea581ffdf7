// The whole launcher on the headless back end in a game directory of its own: start-up, the
// launch and advanced dialogs as a player uses them, the programs started and the option files
// written.
#include "HeadlessBackend.h"
#include "LauncherTestSupport.h"

#include "launcher/GameStart.h"
#include "launcher/LaunchDialogHandler.h"
#include "launcher/LauncherApp.h"
#include "locale/GameLocaleManager.h"
#include "mods/ModManager.h"
#include "options/GameOptionManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace fs = std::filesystem;
using namespace tarnwick::launcher;
using namespace launchertest;
using headless::ShellStart;

// Template ids of the launch and advanced dialogs.
constexpr int launch = 102;
constexpr int advanced = 107;

// Option text that sets menu, speech and subtitle language to 0.
const std::string languagesEn = "Locale\n{\n   menu_language = 0\n   speech_language = 0\n   subtitle_language = 0\n}\n";

class LauncherFlowTest : public FlowTest {
protected:
    // fs::equivalent compares the directories themselves, so differences in how the paths are
    // spelled do not matter.
    bool isCurrentDirectory(const fs::path& expected) const { return fs::equivalent(fs::current_path(), expected); }

    bool quitPosted() { return backend->getWindows().isQuitPosted(); }
    // The options file of the base directory, where saves land when no mod is active.
    fs::path baseOptions() const { return dir.path() / "config/options.txt"; }
};

TEST_F(LauncherFlowTest, StartUpShowsTheLaunchDialogFilledFromTheOptions)
{
    writeGameDirectory(base(), languagesEn);
    startLauncher();

    const headless::HeadlessTopLevelWindow& window = backend->getWindows().getTopLevelWindow();
    EXPECT_EQ(window.caption, "Test Launcher");
    EXPECT_EQ(window.iconId, 114);
    EXPECT_TRUE(window.fixedStyle);
    EXPECT_FALSE(window.maximised);
    ASSERT_NE(backend->dialog(launch), nullptr);
    ASSERT_NE(backend->dialog(advanced), nullptr);
    EXPECT_TRUE(backend->dialog(launch)->isVisible());
    EXPECT_FALSE(backend->dialog(advanced)->isVisible());
    // The window was fitted to the launch dialog.
    EXPECT_EQ(window.clientWidth, backend->dialog(launch)->getWidth());
    EXPECT_EQ(window.clientHeight, backend->dialog(launch)->getHeight());
    EXPECT_EQ(backend->getWindows().getFocusDialog(), backend->dialog(launch)->handle());
    // Control 1, the default button, holds the focus at start-up.
    EXPECT_EQ(backend->getWindows().getFocusControl(), 1);

    EXPECT_EQ(backend->comboEntries(launch, 1013), (std::vector<std::string>{"English", "Deutsch", "Mixed"}));
    EXPECT_EQ(backend->comboSelection(launch, 1013), "English");
    EXPECT_EQ(backend->comboSelection(launch, 1018), "800x600");
    EXPECT_EQ(backend->comboEntries(launch, 1018).front(), "640x480");
    // texture_detail_level 50 matches neither detail level.
    EXPECT_EQ(backend->comboEntries(launch, 1019), (std::vector<std::string>{"Low", "High"}));
    // The detail combo has entries but no current one.
    EXPECT_EQ(backend->comboSelection(launch, 1019), "");
    EXPECT_EQ(backend->control(launch, 1025)->check, CheckState::unchecked);
    // Captions come from the test GUI bank, whose texts are the key behind a language tag.
    EXPECT_EQ(backend->control(launch, 1)->text, "EN launcher_launch");
    EXPECT_EQ(backend->control(launch, 3)->text, "EN launcher_update");
    // run returns -1 when its queue empties with no quit request.
    EXPECT_EQ(backend->getWindows().run(), -1) << "nothing asked the loop to end";
}

// The speech and subtitle texts wait until the window is up and the loop has nothing else to
// do, so that reading them cannot slow the building of the window; then they arrive as ever.
TEST_F(LauncherFlowTest, SpeechAndSubtitleTextsAreReadOnceTheLoopIsIdle)
{
    writeGameDirectory(base(), languagesEn);
    startLauncher();
    game::GameLocaleManager* texts = game::getLocaleManager();
    // Right after start-up the speech and subtitle banks have not started loading.
    EXPECT_TRUE(texts->hasUnstartedBanks());

    bool idleAfterAction = false;
    // This action runs inside the loop before it goes idle, so it sees the banks still unstarted.
    backend->getWindows().post([&] { idleAfterAction = texts->hasUnstartedBanks(); });
    EXPECT_EQ(backend->getWindows().run(), -1);
    EXPECT_TRUE(idleAfterAction) << "a queued action runs before the loop counts as idle";
    EXPECT_FALSE(texts->hasUnstartedBanks());
    // finishLoading is called before the speech and subtitle banks are read.
    texts->finishLoading();
    const char* text = nullptr;
    ASSERT_TRUE(texts->getText(game::BANK_SPEECH, "speech_hello", text));
    EXPECT_STREQ(text, "hello");
    ASSERT_TRUE(texts->getText(game::BANK_SUBTITLES, "subtitle_hello", text));
    EXPECT_STREQ(text, "hello");
}

TEST_F(LauncherFlowTest, LaunchWithoutModStartsTheGameWithoutArguments)
{
    // Languages set to 1 select the German GUI bank, whose caption is "Test-Starter".
    writeGameDirectory(base(), "Locale\n{\n   menu_language = 1\n   speech_language = 1\n   subtitle_language = 1\n}\n");
    startLauncher();
    EXPECT_EQ(backend->getWindows().getTopLevelWindow().caption, "Test-Starter");
    ASSERT_TRUE(backend->selectComboText(launch, 1018, "1024x768"));
    ASSERT_TRUE(backend->click(launch, 1025)); // vertical sync on

    // Through the message loop: it ends after the action that posted the quit request, so the
    // click queued behind it never happens.
    bool pressed = false;
    // The first click launches and posts the quit request; run returns 0 right after it, so the
    // second action, a click on Advanced, never runs and the launch dialog stays visible.
    backend->getWindows().post([&] { pressed = backend->click(launch, 1); });
    backend->getWindows().post([&] { backend->click(launch, 1026); });
    EXPECT_EQ(app->run(), 0);
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(backend->dialog(launch)->isVisible());

    ASSERT_EQ(starts().size(), 1u);
    EXPECT_EQ(starts()[0].kind, ShellStart::Kind::execute);
    EXPECT_EQ(starts()[0].file, "velmora.exe");
    EXPECT_EQ(starts()[0].arguments, "");
    // The game is started from the base directory.
    EXPECT_TRUE(fs::equivalent(starts()[0].directory, base()));
    EXPECT_TRUE(quitPosted());
    // A successful start shows no message box.
    EXPECT_TRUE(backend->getWindows().getMessageBoxes().empty());
    // Saved before the start.
    EXPECT_EQ(savedOption(baseOptions(), "Locale", "menu_language"), "1");
    EXPECT_EQ(savedOption(baseOptions(), "Display", "screen_width"), "1024");
    EXPECT_EQ(savedOption(baseOptions(), "Display", "screen_height"), "768");
    EXPECT_EQ(savedOption(baseOptions(), "Display", "render_use_vsync"), "1");
}

TEST_F(LauncherFlowTest, LaunchWithModPassesTheModAndTheLanguagesReadBeforeTheControls)
{
    // Languages 1, 0, 1 match no Language value but the catch-all, so nothing changes them.
    writeGameDirectory(base(), "Locale\n{\n   menu_language = 1\n   speech_language = 0\n   subtitle_language = 1\n}\n");
    // The mod's own option file: its languages are replaced by the base directory's, its
    // other options take effect.
    writeMod(base(), "mymod", "My Mod",
             "Locale\n{\n   menu_language = 0\n   speech_language = 1\n}\nGraphics\n{\n   texture_detail_level = 100\n}\n");
    writeLocale(base() / "mods/mymod");
    writeActiveMod(base(), "mymod");
    startLauncher();

    // Start-up makes the mod's folder the current directory.
    EXPECT_TRUE(isCurrentDirectory(base() / "mods/mymod"));
    EXPECT_EQ(optionInt("menu_language"), 1);
    EXPECT_EQ(optionInt("speech_language"), 0);
    // The languages stay those of the base file (menu 1, speech 0), while the mod's texture level
    // of 100 takes effect.
    EXPECT_EQ(optionInt("texture_detail_level"), 100);
    // The GUI bank follows the kept menu language; the launcher configuration comes from the
    // base directory through the "..\..\" path.
    EXPECT_EQ(backend->getWindows().getTopLevelWindow().caption, "Test-Starter");
    // Languages 1, 0, 1 are shown as the mixed entry, in German.
    EXPECT_EQ(backend->comboSelection(launch, 1013), "Gemischt");
    EXPECT_EQ(backend->comboSelection(launch, 1019), "");

    ASSERT_TRUE(backend->selectComboText(launch, 1019, "Hoch"));
    // English chosen without a notification (as CB_SETCURSEL does): Launch applies it, but
    // the arguments carry the languages as they were before the controls were read.
    backend->control(launch, 1013)->current = 0;
    ASSERT_TRUE(backend->click(launch, 1));

    ASSERT_EQ(starts().size(), 1u);
    EXPECT_EQ(starts()[0].file, "velmora.exe");
    // The arguments carry 1, 0, 1, the languages read before Launch applied English from the
    // controls.
    EXPECT_EQ(starts()[0].arguments, "-mod=mymod -menu_language=1 -speech_language=0 -subtitle_language=1");
    EXPECT_TRUE(fs::equivalent(starts()[0].directory, base()));
    // After the launch the current directory is back in the base directory.
    EXPECT_TRUE(isCurrentDirectory(base()));
    const fs::path modOptions = base() / "mods/mymod/config/options.txt";
    // The mod's options file gets English (0) for menu and subtitle, applied by Launch.
    EXPECT_EQ(savedOption(modOptions, "Locale", "menu_language"), "0");
    EXPECT_EQ(savedOption(modOptions, "Locale", "subtitle_language"), "0");
    // render_glow 1 comes from choosing "Hoch" in the detail combo.
    EXPECT_EQ(savedOption(modOptions, "Graphics", "render_glow"), "1");
    // The base file was written once, by the start-up's first pass, with its own values.
    EXPECT_EQ(savedOption(baseOptions(), "Graphics", "texture_detail_level"), "50");
}

TEST_F(LauncherFlowTest, ModFolderNamesThatWouldSplitAreQuoted)
{
    writeGameDirectory(base(), languagesEn);
    writeMod(base(), "my mod", "Spaced");
    writeActiveMod(base(), "my mod");
    startLauncher();
    ASSERT_TRUE(isCurrentDirectory(base() / "mods/my mod"));

    ASSERT_TRUE(backend->click(launch, 1));

    ASSERT_EQ(starts().size(), 1u);
    // A space in the folder name puts the mod value in quotes.
    EXPECT_EQ(starts()[0].arguments, "-mod=\"my mod\" -menu_language=0 -speech_language=0 -subtitle_language=0");
}

TEST_F(LauncherFlowTest, GameArgumentsQuoteOnlyNamesThatNeedIt)
{
    const struct {
        const char* folder;
        const char* modArgument;
    } cases[] = {
        {"mymod", "-mod=mymod"},
        {"my-mod_2.0", "-mod=my-mod_2.0"},
        {"my mod", "-mod=\"my mod\""},
        {"tab\tmod", "-mod=\"tab\tmod\""},
        {"say \"hi\"", "-mod=\"say \\\"hi\\\"\""},
        {"end\\ with space\\", "-mod=\"end\\ with space\\\\\""},
    };
    for (const auto& c : cases) {
        // The folder comes first, then menu, speech and subtitle language. A name of letters,
        // digits, "-", "_" and "." stays bare; a space or tab adds quotes; inner quotes become
        // backslash-quote; backslashes right before the closing quote are doubled, others kept, as
        // the Windows command-line rules need.
        EXPECT_EQ(buildGameArguments(c.folder, 2, 0, 2),
                  std::string(c.modArgument) + " -menu_language=2 -speech_language=0 -subtitle_language=2")
            << c.folder;
    }
}

TEST_F(LauncherFlowTest, LanguageChangeSavesAndRestartsTheLauncherFromTheBaseDirectory)
{
    writeGameDirectory(base(), languagesEn);
    writeMod(base(), "mymod", "My Mod");
    writeLocale(base() / "mods/mymod");
    writeActiveMod(base(), "mymod");
    startLauncher();
    // The restart starts this path, so the test can check it.
    backend->getShell().setExecutablePath("C:\\Games\\Velmora\\velmora_launcher.exe");

    // Notifications other than a changed selection are ignored.
    ASSERT_TRUE(backend->sendCommand(launch, 1013, 3));
    EXPECT_TRUE(starts().empty());
    EXPECT_FALSE(quitPosted());

    // pickComboText selects with a notification, which saves the options and restarts the
    // launcher.
    ASSERT_TRUE(backend->pickComboText(launch, 1013, "Deutsch"));

    ASSERT_EQ(starts().size(), 1u);
    EXPECT_EQ(starts()[0].file, "C:\\Games\\Velmora\\velmora_launcher.exe");
    EXPECT_EQ(starts()[0].arguments, "");
    // The restart runs from the base directory with no arguments and posts a quit request.
    EXPECT_TRUE(fs::equivalent(starts()[0].directory, base()));
    EXPECT_TRUE(quitPosted());
    const fs::path modOptions = base() / "mods/mymod/config/options.txt";
    // German (1) is saved in the mod's options file before the restart.
    EXPECT_EQ(savedOption(modOptions, "Locale", "menu_language"), "1");
    EXPECT_EQ(savedOption(modOptions, "Locale", "subtitle_language"), "1");
}

TEST_F(LauncherFlowTest, AdvancedChoicesReachTheOptionFileAtExitEvenAfterCancel)
{
    writeGameDirectory(base(), languagesEn);
    startLauncher();

    ASSERT_TRUE(backend->click(launch, 1026));
    ASSERT_TRUE(backend->dialog(advanced)->isVisible());
    EXPECT_FALSE(backend->dialog(launch)->isVisible());
    // Opening the advanced dialog fills it from the options: texture level 50 shows as "Medium".
    EXPECT_EQ(backend->comboEntries(advanced, 1021), (std::vector<std::string>{"Low", "Medium", "High"}));
    EXPECT_EQ(backend->comboSelection(advanced, 1021), "Medium");
    // The full-screen box is checked when windowed is 0, so it is the inverse of that option.
    EXPECT_EQ(backend->control(advanced, 1024)->check, CheckState::checked); // windowed 0
    EXPECT_EQ(backend->control(advanced, 1020)->check, CheckState::checked); // sounds on
    EXPECT_EQ(backend->control(advanced, 1)->text, "EN launcher_ok");

    ASSERT_TRUE(backend->selectComboText(advanced, 1021, "High"));
    ASSERT_TRUE(backend->click(advanced, 1024));  // full screen off
    ASSERT_TRUE(backend->click(advanced, 1020));  // sound off
    ASSERT_TRUE(backend->click(advanced, 1));     // OK

    EXPECT_TRUE(backend->dialog(launch)->isVisible());
    EXPECT_FALSE(backend->dialog(advanced)->isVisible());
    // OK applies the choices to the options in memory at once.
    EXPECT_EQ(optionInt("texture_detail_level"), 100);
    EXPECT_TRUE(optionBool("windowed"));
    EXPECT_FALSE(optionBool("sounds_enabled"));
    // Settings bound to controls the dialog lacks are left alone.
    EXPECT_EQ(optionInt("fakeshadows_texture_quality"), 50);
    EXPECT_TRUE(optionBool("high_quality_lightmap"));

    ASSERT_TRUE(backend->click(launch, 2)); // Cancel
    EXPECT_TRUE(quitPosted());
    EXPECT_TRUE(starts().empty());
    // exitProcess runs the exit save that writes the choices made earlier.
    exitProcess();

    EXPECT_EQ(savedOption(baseOptions(), "Graphics", "texture_detail_level"), "100");
    EXPECT_EQ(savedOption(baseOptions(), "Display", "windowed"), "1");
    EXPECT_EQ(savedOption(baseOptions(), "Sounds", "sounds_enabled"), "0");
    // physics_enabled, untouched by the dialogs, is still written with its value 1.
    EXPECT_EQ(savedOption(baseOptions(), "Physics", "physics_enabled"), "1");
}

TEST_F(LauncherFlowTest, AdvancedCancelAppliesNothingAndReopeningShowsTheOptions)
{
    writeGameDirectory(base(), languagesEn);
    startLauncher();
    ASSERT_TRUE(backend->click(launch, 1026));
    ASSERT_TRUE(backend->selectComboText(advanced, 1021, "Low"));
    ASSERT_TRUE(backend->click(advanced, 1024));

    // Cancel hides the advanced dialog and applies none of its changes.
    ASSERT_TRUE(backend->click(advanced, 1029)); // Cancel
    EXPECT_TRUE(backend->dialog(launch)->isVisible());
    EXPECT_EQ(optionInt("texture_detail_level"), 50);
    EXPECT_FALSE(optionBool("windowed"));

    // Reopening refills the advanced controls from the unchanged options.
    ASSERT_TRUE(backend->click(launch, 1026));
    EXPECT_EQ(backend->comboEntries(advanced, 1021), (std::vector<std::string>{"Low", "Medium", "High"}));
    EXPECT_EQ(backend->comboSelection(advanced, 1021), "Medium");
    EXPECT_EQ(backend->control(advanced, 1024)->check, CheckState::checked);
    // The language combo still has three entries, with none added while switching dialogs.
    EXPECT_EQ(backend->comboEntries(launch, 1013).size(), 3u);
    EXPECT_FALSE(quitPosted());
}

TEST_F(LauncherFlowTest, AComboWhoseOptionsMatchNoValueKeepsItsEntryAndLaunchAppliesItAgain)
{
    writeGameDirectory(base(), languagesEn);
    startLauncher();
    ASSERT_TRUE(backend->selectComboText(launch, 1019, "High")); // texture 100, glow on
    // Opening Advanced first applies the launch dialog's choices, so "High" sets texture level
    // 100.
    ASSERT_TRUE(backend->click(launch, 1026));   // applies it
    EXPECT_EQ(optionInt("texture_detail_level"), 100);
    ASSERT_TRUE(backend->selectComboText(advanced, 1021, "Low"));
    ASSERT_TRUE(backend->click(advanced, 1));
    // OK in the advanced dialog lowers texture level to 0.
    EXPECT_EQ(optionInt("texture_detail_level"), 0);

    // texture 0 with glow on matches no detail level: the combo still shows "High".
    EXPECT_EQ(backend->comboSelection(launch, 1019), "High");
    ASSERT_TRUE(backend->click(launch, 1));
    // Launch applies "High" once more, so 100 is saved, not the 0 set in Advanced.
    EXPECT_EQ(savedOption(baseOptions(), "Graphics", "texture_detail_level"), "100");
}

TEST_F(LauncherFlowTest, ResolutionsThatDoNotParseLeaveTheScreenSize)
{
    // A screen size of 1000x700, which the resolution list does not offer.
    writeGameDirectory(base(), languagesEn + "Display\n{\n   screen_width = 1000\n   screen_height = 700\n}\n");
    startLauncher();
    // 1000 x 700 is not in the list: nothing is selected, and Launch leaves the options.
    EXPECT_EQ(backend->comboSelection(launch, 1018), "");
    ASSERT_TRUE(backend->click(launch, 1026));
    // Opening Advanced applies the launch controls, and with no resolution selected the size stays
    // as loaded.
    EXPECT_EQ(optionInt("screen_width"), 1000);
    EXPECT_EQ(optionInt("screen_height"), 700);
    ASSERT_TRUE(backend->click(advanced, 1029));

    for (const char* text : {"1280", "x768", "1280x", "12a0x768", "1280x768x", "99999999999x1"}) {
        headless::HeadlessControl* box = backend->control(launch, 1018);
        // Each text is written over the first entry directly, then made current, to reach texts
        // the list never offers.
        box->entries[0].text = text;
        box->current = 0;
        ASSERT_TRUE(backend->click(launch, 1026));
        EXPECT_EQ(optionInt("screen_width"), 1000) << text;
        EXPECT_EQ(optionInt("screen_height"), 700) << text;
        // Cancel returns to the launch dialog for the next case.
        ASSERT_TRUE(backend->click(advanced, 1029));
    }
    ASSERT_TRUE(backend->selectComboText(launch, 1018, "2560x1600"));
    ASSERT_TRUE(backend->click(launch, 1));
    EXPECT_EQ(savedOption(baseOptions(), "Display", "screen_width"), "2560");
    // A listed resolution is split into width and height when saved.
    EXPECT_EQ(savedOption(baseOptions(), "Display", "screen_height"), "1600");
}

TEST_F(LauncherFlowTest, AModWhoseFolderIsMissingIsDeactivated)
{
    writeGameDirectory(base(), languagesEn);
    // The active mod named here has no folder.
    writeActiveMod(base(), "ghost");
    startLauncher();
    EXPECT_TRUE(isCurrentDirectory(base()));
    EXPECT_EQ(game::getModManager().getActiveModIndex(), -1);
    // Start-up stays in the base directory and clears the active mod (index -1, empty name).
    EXPECT_EQ(game::getModManager().getActiveModName(), "");

    ASSERT_TRUE(backend->click(launch, 1));
    ASSERT_EQ(starts().size(), 1u);
    // With no active mod the game gets no arguments, and the base file receives the save.
    EXPECT_EQ(starts()[0].arguments, "");
    EXPECT_EQ(savedOption(baseOptions(), "Locale", "menu_language"), "0");
}

TEST_F(LauncherFlowTest, AFailedGameStartIsReportedAfterTheOptionsWereSaved)
{
    writeGameDirectory(base(), languagesEn);
    startLauncher();
    // The headless shell now reports failure for every start of this file.
    backend->getShell().failStartsOf("velmora.exe");
    ASSERT_TRUE(backend->selectComboText(launch, 1018, "1280x720"));

    ASSERT_TRUE(backend->click(launch, 1));

    ASSERT_EQ(starts().size(), 1u);
    // The start was tried once and failed.
    EXPECT_FALSE(starts()[0].succeeded);
    ASSERT_EQ(backend->getWindows().getMessageBoxes().size(), 1u);
    EXPECT_EQ(backend->getWindows().getMessageBoxes()[0].caption, "Test Launcher");
    EXPECT_EQ(backend->getWindows().getMessageBoxes()[0].text, "Could not start: velmora.exe");
    // The options were saved before the failed start, and the quit request still follows.
    EXPECT_EQ(savedOption(baseOptions(), "Display", "screen_height"), "720");
    EXPECT_TRUE(quitPosted());
}

TEST_F(LauncherFlowTest, WithoutTheirKeysTheCaptionIsMarkedAndAFailedStartIsReportedInEnglish)
{
    writeGameDirectory(base(), languagesEn);
    std::string gui = guiFile("en", false);
    // The text is cut after its first newline, removing only the caption line.
    gui.erase(0, gui.find('\n') + 1); // drop the caption line
    testsupport::writeFile(base() / "data/locale/en/gui.txt", gui);
    startLauncher();
    // Without its caption key the window shows this marker.
    EXPECT_EQ(backend->getWindows().getTopLevelWindow().caption, "(LOCALIZATION MISSING)");
    backend->getShell().failStartsOf("velmora.exe");
    ASSERT_TRUE(backend->click(launch, 1));
    ASSERT_EQ(backend->getWindows().getMessageBoxes().size(), 1u);
    EXPECT_EQ(backend->getWindows().getMessageBoxes()[0].caption, "(LOCALIZATION MISSING)");
    // The failure message falls back to a built-in English text, while the box takes the window's
    // marked caption.
    EXPECT_EQ(backend->getWindows().getMessageBoxes()[0].text, "The program could not be started: velmora.exe");
}

TEST_F(LauncherFlowTest, CancelAndClosingTheWindowQuitWithoutStartingAnything)
{
    writeGameDirectory(base(), languagesEn);
    writeMod(base(), "mymod", "My Mod");
    writeLocale(base() / "mods/mymod");
    writeActiveMod(base(), "mymod");
    startLauncher();
    ASSERT_TRUE(backend->click(launch, 2));
    EXPECT_TRUE(quitPosted());
    EXPECT_TRUE(starts().empty());
    EXPECT_EQ(backend->dialog(launch)->getHandle(), backend->dialog(launch)->handle())
        << "the cancel command never ends the modeless dialog";
    // No explicit save: the exit save lands in the mod's folder, the directory current then.
    EXPECT_FALSE(testsupport::fileExists(base() / "mods/mymod/config/options.txt"));
    exitProcess();
    // The exit save lands in the mod folder because it is still the current directory.
    EXPECT_EQ(savedOption(base() / "mods/mymod/config/options.txt", "Locale", "menu_language"), "0");

    // A back end with no launcher app: closing its window posts a quit request, and run then
    // returns 0.
    headless::HeadlessBackend other;
    other.closeWindow();
    EXPECT_TRUE(other.getWindows().isQuitPosted());
    EXPECT_EQ(other.getWindows().run(), 0);
}

TEST_F(LauncherFlowTest, CommandsStartTheirProgramsFromTheBaseDirectory)
{
    const struct {
        int command;
        const char* existingFile; // written into the base directory first, or null
        ShellStart::Kind kind;
        const char* started;
        bool quits;
        // quits tells whether the command posts a quit request; backInModFolder tells whether the
        // current directory returns to the mod folder afterwards.
        bool backInModFolder;
    } cases[] = {
        {3, nullptr, ShellStart::Kind::hidden, "updater\\start_updater.bat", true, false},
        {1050, nullptr, ShellStart::Kind::execute, "velmora_launcher.exe", true, false},
        {1055, nullptr, ShellStart::Kind::execute, "EditorManual.rtf", false, true},
        {1055, "Editor Manual.rtf", ShellStart::Kind::execute, "Editor Manual.rtf", false, true},
        {1056, nullptr, ShellStart::Kind::execute, "DuskfieldEditor.exe", true, false},
        {1056, "Duskfield Editor.exe", ShellStart::Kind::execute, "Duskfield Editor.exe", true, false},
    };
    // Command 3 runs the update batch hidden, 1050 restarts the launcher, 1055 opens the manual
    // and 1056 the editor; for the last two a spaced file name in the base directory is used when
    // present, the other name otherwise.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.started));
        writeGameDirectory(base(), languagesEn);
        writeMod(base(), "mymod", "My Mod");
        writeActiveMod(base(), "mymod");
        if (c.existingFile != nullptr)
            testsupport::writeFile(base() / c.existingFile, "x");
        headless::HeadlessBackend local;
        // Each case starts a fresh back end and app, with the mod manager reloaded for the new
        // active mod.
        game::getModManager().reinitialize();
        auto localApp = std::make_unique<LauncherApp>(local.get());
        ASSERT_TRUE(isCurrentDirectory(base() / "mods/mymod"));

        ASSERT_TRUE(local.sendCommand(launch, c.command));

        const auto& recorded = local.getShell().getStarts();
        ASSERT_EQ(recorded.size(), 1u);
        EXPECT_EQ(recorded[0].kind, c.kind);
        EXPECT_EQ(recorded[0].file, c.started);
        EXPECT_EQ(recorded[0].arguments, "");
        EXPECT_TRUE(fs::equivalent(recorded[0].directory, base()));
        EXPECT_EQ(local.getWindows().isQuitPosted(), c.quits);
        EXPECT_TRUE(isCurrentDirectory(c.backInModFolder ? base() / "mods/mymod" : base()));
        // The mod list shows the active mod, so the mod change keeps it.
        EXPECT_EQ(testsupport::readFile(base() / "mods/active.txt"), c.command == 1050 ? "mymod" : "mymod\n");

        // The app is destroyed first, then the base directory is made current again and the mods
        // folder deleted, so the next case starts from a clean directory.
        localApp.reset();
        fs::current_path(base());
        resetProcessState();
        fs::remove_all(base() / "mods");
        if (c.existingFile != nullptr)
            fs::remove(base() / c.existingFile);
    }
}

TEST_F(LauncherFlowTest, StartUpMountsTheArchivesBelowTheLooseFiles)
{
    // Locale files only in the archives, the launcher configuration only in data3.vdz, and the
    // English GUI file once more in data4.vdz with another caption.
    fs::create_directories(base() / "config");
    // The files are first written loose into a staging folder, copied into the archives, then
    // deleted, so that only the archives hold them.
    const fs::path scratch = base() / "staging";
    writeLocale(scratch);
    writeLauncherConf(scratch);
    const auto member = [&](const std::string& name) {
        return std::make_pair(name, testsupport::readFile(scratch / name));
    };
    std::string data4Gui = guiFile("en");
    // 13 is the length of "Test Launcher", the text being replaced.
    data4Gui.replace(data4Gui.find("Test Launcher"), 13, "From data4");
    writeStoredZip(base() / "data1.vdz", {member("data/locale/locales.txt"), member("data/locale/configuration.txt"),
                                          member("data/locale/en/gui.txt"), member("data/locale/de/gui.txt")});
    writeStoredZip(base() / "data3.vdz", {member("data/misc/launcher_conf.txt")});
    writeStoredZip(base() / "data4.vdz", {{"data/locale/en/gui.txt", data4Gui}});
    fs::remove_all(scratch);

    startLauncher();
    // data4's copy of the English GUI file is the one read, not data1's.
    EXPECT_EQ(backend->getWindows().getTopLevelWindow().caption, "From data4");
    EXPECT_EQ(backend->comboEntries(launch, 1013), (std::vector<std::string>{"English", "Deutsch", "Mixed"}));

    // A loose file overrides every archive.
    app.reset();
    resetProcessState();
    // A loose file in the base directory is read ahead of both archive copies.
    testsupport::writeFile(base() / "data/locale/en/gui.txt", guiFile("en"));
    headless::HeadlessBackend second;
    game::getModManager().reinitialize();
    app = std::make_unique<LauncherApp>(second.get());
    EXPECT_EQ(second.getWindows().getTopLevelWindow().caption, "Test Launcher");

    // With a mod active the launcher configuration is looked up as "..\..\data/misc/...",
    // which only a loose file in the base directory can answer: the archives' copy is not found.
    app.reset();
    resetProcessState();
    fs::current_path(base());
    writeMod(base(), "mymod", "My Mod");
    writeActiveMod(base(), "mymod");
    headless::HeadlessBackend third;
    game::getModManager().reinitialize();
    app = std::make_unique<LauncherApp>(third.get());
    ASSERT_TRUE(isCurrentDirectory(base() / "mods/mymod"));
    // With a mod active the GUI file still comes from data4, while the launcher configuration is
    // not found, which leaves the language combo empty.
    EXPECT_EQ(third.getWindows().getTopLevelWindow().caption, "From data4") << "the loose base file is not visible";
    EXPECT_TRUE(third.comboEntries(launch, 1013).empty());
    // The app is destroyed while the third back end it was built on still exists.
    app.reset();
}

} // namespace
