// The launcher's arguments on the headless back end: which forms are understood, "-play" doing
// what Play does without ever making a window (and not while Shift is held), and "-help".
#include "HeadlessBackend.h"
#include "LauncherTestSupport.h"

#include "launcher/CommandLine.h"
#include "launcher/GameStart.h"
#include "launcher/LaunchDialogHandler.h"
#include "launcher/LauncherApp.h"
#include "mods/ModManager.h"
#include "options/GameOptionManager.h"
#include "support/WindowsCommandLine.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace fs = std::filesystem;
using namespace tarnwick::launcher;
using namespace launchertest;
using headless::ShellStart;

// Option file text whose Locale section sets all three language values to 1; the mod test expects
// exactly these values passed on as game arguments.
const std::string languagesDe = "Locale\n{\n   menu_language = 1\n   speech_language = 1\n   subtitle_language = 1\n}\n";

TEST(LauncherArgumentsTest, FormsCaseAndUnknownArguments)
{
    // Each row gives the arguments and the expected play and help flags: the three prefixes in any
    // letter case are accepted, while a bare name, a fourth dash, a value or a longer name is not,
    // and an unknown argument beside a known one does not hide it.
    const struct {
        std::vector<std::string> arguments;
        bool play;
        bool help;
    } cases[] = {
        {{}, false, false},
        {{"-play"}, true, false},
        {{"/play"}, true, false},
        {{"--play"}, true, false},
        {{"-PLAY"}, true, false},
        {{"/Play"}, true, false},
        {{"--pLaY"}, true, false},
        {{"-help"}, false, true},
        {{"--HELP"}, false, true},
        {{"/help"}, false, true},
        {{"/?"}, false, true},
        {{"play"}, false, false},
        {{"---play"}, false, false},
        {{"-play=1"}, false, false},
        {{"-playx"}, false, false},
        {{"-p"}, false, false},
        {{""}, false, false},
        {{"-"}, false, false},
        {{"-windowed", "-play", "C:\\Games\\x"}, true, false},
        {{"-play", "-help"}, true, true},
    };
    for (const auto& c : cases) {
        std::string shown;
        // Labels a failure by its arguments in brackets, so the arguments -windowed and -play show
        // as [-windowed][-play] and an empty argument as [].
        for (const std::string& a : c.arguments)
            shown += "[" + a + "]";
        const LauncherArguments parsed = parseLauncherArguments(c.arguments);
        EXPECT_EQ(parsed.play, c.play) << shown;
        EXPECT_EQ(parsed.help, c.help) << shown;
    }
}

// The system's splitting rules for a program's arguments, as a shortcut or a front end hands
// them over.
TEST(LauncherArgumentsTest, CommandLineSplitsAsTheSystemSplitsIt)
{
    // The first token is the program's name and never appears among the expected arguments.
    const struct {
        std::wstring line;
        std::vector<std::wstring> arguments;
    } cases[] = {
        {L"", {}},
        {L"launcher.exe", {}},
        {L"launcher.exe   ", {}},
        {L"launcher.exe -play", {L"-play"}},
        {L"launcher.exe\t-play  \t /help ", {L"-play", L"/help"}},
        // The program's name: quoted, it may hold spaces; a backslash there is no escape.
        {L"\"C:\\Program Files\\Game\\launcher.exe\" -play", {L"-play"}},
        {L"\"C:\\dir\\\" -play", {L"-play"}},
        {L"\"unclosed name -play", {}},
        // Quotes group and vanish; two quotes inside a quoted stretch are one.
        {L"x \"a b\" c", {L"a b", L"c"}},
        {L"x a\"b c\"d", {L"ab cd"}},
        {L"x \"\"", {L""}},
        {L"x \"a\"\"b\"", {L"a\"b"}},
        {L"x \"open to the end", {L"open to the end"}},
        // Backslashes: literal unless they precede a quote; there half of them stay, and an
        // odd count keeps the quote itself.
        {L"x a\\b\\\\c", {L"a\\b\\\\c"}},
        {L"x a\\\"b", {L"a\"b"}},
        {L"x a\\\\\"b c\"", {L"a\\b c"}},
        {L"x a\\\\\\\"b", {L"a\\\"b"}},
        {L"x \"trailing\\\\\"", {L"trailing\\"}},
    };
    // The label narrows each wide character on its own, which is enough for these ASCII lines.
    for (const auto& c : cases)
        EXPECT_EQ(util::commandLineArguments(c.line), c.arguments) << std::string(c.line.begin(), c.line.end());
}

TEST(LauncherArgumentsTest, HelpWinsAndShiftKeepsTheDialog)
{
    LauncherArguments play;
    play.play = true;
    LauncherArguments help;
    help.help = true;
    LauncherArguments both = play;
    both.help = true;
    // Without arguments Shift changes nothing, with play it keeps the dialog, and help wins over
    // both play and Shift.
    EXPECT_EQ(chooseStartMode(LauncherArguments{}, false), StartMode::dialog);
    EXPECT_EQ(chooseStartMode(LauncherArguments{}, true), StartMode::dialog);
    EXPECT_EQ(chooseStartMode(play, false), StartMode::play);
    EXPECT_EQ(chooseStartMode(play, true), StartMode::dialog);
    EXPECT_EQ(chooseStartMode(help, false), StartMode::help);
    EXPECT_EQ(chooseStartMode(help, true), StartMode::help);
    EXPECT_EQ(chooseStartMode(both, false), StartMode::help);
}

// Adds checks on the fixture's back end that the argument runs share.
class CommandLineFlowTest : public FlowTest {
protected:
    // No window and no dialog was ever made.
    void expectNoWindow()
    {
        // created stays false only if no top-level window was ever made, and neither template may
        // have a live dialog.
        EXPECT_FALSE(backend->getWindows().getTopLevelWindow().created);
        EXPECT_EQ(backend->dialog(102), nullptr);
        EXPECT_EQ(backend->dialog(107), nullptr);
    }

    // The message boxes shown so far, in the order shown; the tests count them to prove that no
    // other box appeared.
    const std::vector<headless::HeadlessMessageBox>& boxes() { return backend->getWindows().getMessageBoxes(); }
};

TEST_F(CommandLineFlowTest, PlayWithoutModStartsTheGameWithoutAWindow)
{
    writeGameDirectory(base(), languagesDe + "Display\n{\n   render_use_vsync = 1\n}\n");
    startLauncher({"-play"});
    expectNoWindow();
    EXPECT_TRUE(starts().empty()) << "nothing starts before run()";

    // run does the work of play: it returns 0 after one start of the game with no arguments, since
    // no mod is active.
    EXPECT_EQ(app->run(), 0);
    expectNoWindow();
    ASSERT_EQ(starts().size(), 1u);
    EXPECT_EQ(starts()[0].kind, ShellStart::Kind::execute);
    EXPECT_EQ(starts()[0].file, "velmora.exe");
    EXPECT_EQ(starts()[0].arguments, "");
    EXPECT_TRUE(fs::equivalent(starts()[0].directory, base()));
    EXPECT_TRUE(boxes().empty());
    // The options are checked only after exitProcess, so the values read are those on disk once
    // the run has ended.
    exitProcess();
    // The player's file keeps the saved settings.
    EXPECT_EQ(savedOption(base() / "config/options.txt", "Display", "render_use_vsync"), "1");
    EXPECT_EQ(savedOption(base() / "config/options.txt", "Locale", "menu_language"), "1");
}

TEST_F(CommandLineFlowTest, PlayWithAModPassesTheModAndTheLanguagesAndSavesInTheModFolder)
{
    writeGameDirectory(base(), languagesDe);
    writeMod(base(), "mymod", "My Mod", "Graphics\n{\n   texture_detail_level = 100\n}\n");
    writeActiveMod(base(), "mymod");
    startLauncher({"--Play"});
    expectNoWindow();
    // The base file is read before run, so comparing it afterwards shows that neither the start
    // nor the save at exit rewrote it.
    const std::string baseFile = testsupport::readFile(base() / "config/options.txt");

    EXPECT_EQ(app->run(), 0);
    ASSERT_EQ(starts().size(), 1u);
    EXPECT_EQ(starts()[0].file, "velmora.exe");
    // The mod argument comes first, then the three language values from the Locale section in the
    // order menu, speech, subtitle.
    EXPECT_EQ(starts()[0].arguments, "-mod=mymod -menu_language=1 -speech_language=1 -subtitle_language=1");
    EXPECT_TRUE(fs::equivalent(starts()[0].directory, base()));
    const fs::path modOptions = base() / "mods/mymod/config/options.txt";
    EXPECT_EQ(savedOption(modOptions, "Graphics", "texture_detail_level"), "100");
    EXPECT_EQ(savedOption(modOptions, "Locale", "menu_language"), "1");
    EXPECT_TRUE(boxes().empty());
    // The save at exit goes to the mod's file too: the base game's file stays as it was.
    exitProcess();
    EXPECT_EQ(testsupport::readFile(base() / "config/options.txt"), baseFile);
    EXPECT_EQ(savedOption(modOptions, "Graphics", "texture_detail_level"), "100");
}

TEST_F(CommandLineFlowTest, ShiftHeldShowsTheDialogInstead)
{
    writeGameDirectory(base(), languagesDe);
    // Shift must be down before startLauncher, since the start mode is checked right after it
    // without calling run.
    backend->getShell().setShiftKeyDown(true);
    startLauncher({"/play"});

    EXPECT_EQ(app->getStartMode(), StartMode::dialog);
    EXPECT_TRUE(backend->getWindows().getTopLevelWindow().created);
    ASSERT_NE(backend->dialog(102), nullptr);
    EXPECT_TRUE(backend->dialog(102)->isVisible());
    EXPECT_EQ(backend->getWindows().run(), -1) << "the loop waits for the player";
    EXPECT_TRUE(starts().empty());
}

TEST_F(CommandLineFlowTest, PlayReportsAGameThatCannotStartAndASaveThatFails)
{
    writeGameDirectory(base(), languagesDe);
    writeMod(base(), "mymod", "My Mod");
    writeLocale(base() / "mods/mymod");
    writeActiveMod(base(), "mymod");
    // The shell refuses to start that file and the file replacer below refuses every write, so
    // both failures are reported; the warning box comes first, ahead of the start failure.
    backend->getShell().failStartsOf("velmora.exe");
    startLauncher({"-play"});
    // The mod's option file does not exist yet, so the save has bytes to write, and fails.
    fs::remove(base() / "mods/mymod/config/options.txt");
    game::GameOptionManager::setFileReplacer([](const std::string&, const std::string&) { return false; });

    // The exit code reports the failed start; the next check keeps it apart from the success code
    // 0.
    EXPECT_EQ(app->run(), LauncherApp::gameNotStartedExitCode) << "a shortcut must see that the game did not start";
    EXPECT_NE(LauncherApp::gameNotStartedExitCode, 0);
    expectNoWindow();
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_TRUE(boxes()[0].warning);
    EXPECT_EQ(boxes()[0].caption, "Test-Starter");
    EXPECT_EQ(boxes()[0].text, "Your settings could not be saved to " +
                                   (base() / "mods" / "mymod" / "config" / "options.txt").string() +
                                   ". The game starts with its previous settings.");
    // The start failure box is neither a warning nor an information box, unlike the save warning
    // before it.
    EXPECT_FALSE(boxes()[1].warning);
    EXPECT_FALSE(boxes()[1].information);
    EXPECT_EQ(boxes()[1].caption, "Test-Starter");
    EXPECT_EQ(boxes()[1].text, startFailureText("velmora.exe"));
    ASSERT_EQ(starts().size(), 1u);
    EXPECT_FALSE(starts()[0].succeeded);
}

TEST_F(CommandLineFlowTest, PlayExitsWithZeroWhenTheGameStartedThoughTheSaveFailed)
{
    writeGameDirectory(base(), languagesDe);
    startLauncher({"-play"});
    // Without a mod the save targets the base game's file, removed so that the save has bytes to
    // write and the failing replacer is reached.
    fs::remove(base() / "config/options.txt");
    game::GameOptionManager::setFileReplacer([](const std::string&, const std::string&) { return false; });

    // A failed save alone keeps exit code 0 because the game still started.
    EXPECT_EQ(app->run(), 0);
    ASSERT_EQ(boxes().size(), 1u) << "the warning only";
    EXPECT_TRUE(boxes()[0].warning);
    ASSERT_EQ(starts().size(), 1u);
    EXPECT_TRUE(starts()[0].succeeded);
}

TEST_F(CommandLineFlowTest, PlayWithoutGameDataShowsTheMissingDataBoxOnly)
{
    // No game directory is written, so base() holds nothing and play stops with its own exit code
    // and a single box.
    startLauncher({"-play"});
    EXPECT_EQ(app->run(), LauncherApp::missingGameDataExitCode);
    expectNoWindow();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, missingGameDataText(fs::current_path().string()));
    EXPECT_TRUE(starts().empty());
    exitProcess();
    // The emptiness check after exitProcess shows that not even the save at exit created
    // config/options.txt.
    EXPECT_TRUE(fs::is_empty(base())) << "a file or folder was written";
}

TEST_F(CommandLineFlowTest, HelpShowsTheUsageFromTheGameTextsOrInEnglish)
{
    writeGameDirectory(base(), languagesDe);
    // The usage text comes from the launcher_usage key of the gui file under data/locale/de; with
    // -play beside -help, help still wins and nothing starts.
    testsupport::writeFile(base() / "data/locale/de/gui.txt", guiFile("de") + "launcher_usage = Aufruf: -play\n");
    startLauncher({"-help", "-play"});
    EXPECT_EQ(app->run(), 0);
    expectNoWindow();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(boxes()[0].information);
    EXPECT_EQ(boxes()[0].caption, "Test-Starter");
    EXPECT_EQ(boxes()[0].text, "Aufruf: -play");
    EXPECT_TRUE(starts().empty());
}

TEST_F(CommandLineFlowTest, HelpOutsideAGameDirectoryIsEnglishAndWritesNothing)
{
    // Outside a game directory the caption falls back to missingGameDataCaption and the text to
    // usageFallbackText, and the run still exits with 0.
    startLauncher({"/?"});
    EXPECT_EQ(app->run(), 0);
    expectNoWindow();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(boxes()[0].information);
    EXPECT_EQ(boxes()[0].caption, LauncherApp::missingGameDataCaption);
    EXPECT_EQ(boxes()[0].text, usageFallbackText);
    exitProcess();
    EXPECT_TRUE(fs::is_empty(base())) << "a file or folder was written";
}

} // namespace
