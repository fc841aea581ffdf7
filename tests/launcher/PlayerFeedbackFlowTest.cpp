// What the launcher tells the player on the headless back end: controls that the game or the
// active mod locks are shown disabled with a hint, an option file that cannot be saved before
// Launch gives a warning, and a launcher started outside a game directory says so and ends.
#include "HeadlessBackend.h"
#include "LauncherTestSupport.h"

#include "launcher/LauncherApp.h"
#include "mods/ModManager.h"
#include "options/GameOption.h"
#include "options/GameOptionManager.h"
#include "support/Logger.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

namespace fs = std::filesystem;
using namespace tarnwick::launcher;
using namespace launchertest;

constexpr int launch = 102;
constexpr int advanced = 107;

// The bound controls present in the two templates.
const int launchControls[] = {1013, 1018, 1019, 1025};
const int advancedControls[] = {1021, 1014, 1022, 1024, 1030, 1032, 1035, 1027, 1020, 1023, 1025};

const std::string englishHint = "This setting is fixed by the game or the active mod.";

std::string lockedFile(const std::string& groups)
{
    return "// locked by the test\n" + groups;
}

class PlayerFeedbackFlowTest : public FlowTest {
protected:
    // Every bound control of the dialog is disabled exactly when it is in locked, and carries
    // the hint exactly then.
    void expectLocked(int templateId, const std::set<int>& locked, const std::string& hint = englishHint)
    {
        const auto check = [&](int id) {
            const headless::HeadlessControl& c = control(templateId, id);
            const bool isLocked = locked.count(id) != 0;
            EXPECT_EQ(c.enabled, !isLocked) << "dialog " << templateId << ", control " << id;
            EXPECT_EQ(c.toolTip, isLocked ? hint : std::string()) << "dialog " << templateId << ", control " << id;
        };
        if (templateId == launch) {
            for (int id : launchControls)
                check(id);
        } else {
            for (int id : advancedControls)
                check(id);
        }
    }

    void openAdvanced() { ASSERT_TRUE(backend->click(launch, 1026)); }
};

struct LockCase {
    const char* name;
    std::string baseLocks; // the game's locked_game_options.txt (empty: none)
    std::string modLocks;  // the active mod's (empty: no mod)
    std::set<int> lockedInLaunch;
    std::set<int> lockedInAdvanced;
    std::string launchLine; // the launch dialog's hint line: the locked controls' labels
};

TEST_F(PlayerFeedbackFlowTest, ControlsWhoseEveryOptionIsLockedAreDisabledWithTheHint)
{
    const LockCase cases[] = {
        {"nothing locked", "", "", {}, {}, englishHint},
        // VSync and full screen name one option each; the detail levels also set render_glow,
        // so locking texture_detail_level alone locks the texture combo but not the detail
        // combo; one screen size alone leaves the resolution free.
        {"fully and partly locked by the game",
         lockedFile("Display\n{\n   render_use_vsync = 1\n   windowed = 1\n   screen_width = 1024\n}\n"
                    "Graphics\n{\n   texture_detail_level = 50\n}\n"),
         "", {1025}, {1021, 1024}, "EN launcher_vertical_sync is fixed by the game or the active mod."},
        // Both screen sizes lock the resolution; the three languages lock the language combo
        // even though its catch-all value names no option.
        {"resolution and languages locked by the game",
         lockedFile("Display\n{\n   screen_width = 1024\n   screen_height = 768\n}\n"
                    "Locale\n{\n   menu_language = 0\n   speech_language = 0\n   subtitle_language = 0\n}\n"),
         "", {1013, 1018}, {},
         "EN launcher_language and EN launcher_resolution are fixed by the game or the active mod."},
        // With a mod active its own locked file takes effect, not the game's.
        {"locked by the active mod", lockedFile("Display\n{\n   render_use_vsync = 1\n}\n"),
         lockedFile("Sounds\n{\n   sounds_enabled = 1\n}\n"), {}, {1020}, englishHint},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.name);
        {
            testsupport::ScratchDir caseDir;
            writeGameDirectory(caseDir.path());
            if (!c.baseLocks.empty())
                testsupport::writeFile(caseDir.path() / "data/misc/locked_game_options.txt", c.baseLocks);
            if (!c.modLocks.empty()) {
                writeMod(caseDir.path(), "mymod", "My Mod");
                writeLocale(caseDir.path() / "mods/mymod");
                testsupport::writeFile(caseDir.path() / "mods/mymod/data/misc/locked_game_options.txt", c.modLocks);
                writeActiveMod(caseDir.path(), "mymod");
            }
            fs::current_path(caseDir.path());
            game::getModManager().reinitialize();
            headless::HeadlessBackend caseBackend;
            {
                LauncherApp caseApp(caseBackend.get());
                for (int id : launchControls) {
                    const headless::HeadlessControl* found = caseBackend.control(launch, id);
                    ASSERT_NE(found, nullptr);
                    EXPECT_EQ(found->enabled, c.lockedInLaunch.count(id) == 0) << "launch control " << id;
                    EXPECT_EQ(found->toolTip, c.lockedInLaunch.count(id) != 0 ? englishHint : "") << id;
                }
                // The line naming the locked controls, shown exactly while the dialog has one.
                ASSERT_NE(caseBackend.control(launch, 1061), nullptr);
                EXPECT_EQ(caseBackend.control(launch, 1061)->visible, !c.lockedInLaunch.empty());
                EXPECT_EQ(caseBackend.control(launch, 1061)->text, c.launchLine);
                ASSERT_TRUE(caseBackend.click(launch, 1026));
                for (int id : advancedControls) {
                    const headless::HeadlessControl* found = caseBackend.control(advanced, id);
                    ASSERT_NE(found, nullptr);
                    EXPECT_EQ(found->enabled, c.lockedInAdvanced.count(id) == 0) << "advanced control " << id;
                    EXPECT_EQ(found->toolTip, c.lockedInAdvanced.count(id) != 0 ? englishHint : "") << id;
                }
                ASSERT_NE(caseBackend.control(advanced, 1061), nullptr);
                EXPECT_EQ(caseBackend.control(advanced, 1061)->visible, !c.lockedInAdvanced.empty());
            }
            resetProcessState();
            fs::current_path(dir.path());
        }
    }
}

TEST_F(PlayerFeedbackFlowTest, ALockedCheckBoxCannotBeClickedAndOkLeavesItsOption)
{
    writeGameDirectory(base());
    testsupport::writeFile(base() / "data/misc/locked_game_options.txt",
                           lockedFile("Display\n{\n   windowed = 1\n}\n"));
    testsupport::writeFile(base() / "data/locale/en/gui.txt",
                           guiFile("en") + "launcher_hint_locked = Fixed by the game\n");
    startLauncher();
    openAdvanced();
    expectLocked(advanced, {1024}, "Fixed by the game");
    EXPECT_EQ(control(advanced, 1024).check, CheckState::unchecked) << "the box shows the locked value";

    EXPECT_FALSE(backend->click(advanced, 1024)) << "a disabled box takes no click";
    ASSERT_TRUE(backend->click(advanced, 1)); // OK
    EXPECT_TRUE(optionBool("windowed"));
    ASSERT_TRUE(backend->click(launch, 1));
    EXPECT_EQ(savedOption(base() / "config/options.txt", "Display", "windowed"), "1");
}

TEST_F(PlayerFeedbackFlowTest, LocksAreEvaluatedAgainWhenADialogIsShown)
{
    writeGameDirectory(base());
    startLauncher();
    expectLocked(launch, {});

    // The option becomes read-only while the launcher runs; both dialogs notice on their
    // next show, and the launch dialog gives a disabled control's focus up.
    game::GameOptionManager::getInstance().getOption("render_use_vsync")->setReadOnly();
    backend->getControls().setFocus(backend->dialog(launch)->handle(), 1025);
    openAdvanced();
    expectLocked(advanced, {});
    ASSERT_TRUE(backend->click(advanced, 1029)); // Cancel: back to the launch dialog
    expectLocked(launch, {1025});
    EXPECT_NE(backend->getWindows().getFocusControl(), 1025);
}

TEST_F(PlayerFeedbackFlowTest, LaunchSavesIntoAMissingConfigFolderWithAndWithoutAMod)
{
    for (const bool withMod : {false, true}) {
        SCOPED_TRACE(withMod ? "with a mod" : "without a mod");
        testsupport::ScratchDir caseDir;
        writeGameDirectory(caseDir.path());
        fs::remove_all(caseDir.path() / "config");
        fs::path optionFile = caseDir.path() / "config/options.txt";
        if (withMod) {
            writeMod(caseDir.path(), "mymod", "My Mod");
            writeLocale(caseDir.path() / "mods/mymod");
            fs::remove_all(caseDir.path() / "mods/mymod/config");
            writeActiveMod(caseDir.path(), "mymod");
            optionFile = caseDir.path() / "mods/mymod/config/options.txt";
        }
        fs::current_path(caseDir.path());
        game::getModManager().reinitialize();
        headless::HeadlessBackend caseBackend;
        {
            LauncherApp caseApp(caseBackend.get());
            ASSERT_TRUE(caseBackend.click(launch, 1025)); // vertical sync on
            ASSERT_TRUE(caseBackend.click(launch, 1));    // Launch
            EXPECT_EQ(savedOption(optionFile, "Display", "render_use_vsync"), "1");
            EXPECT_TRUE(caseBackend.getWindows().getMessageBoxes().empty());
            ASSERT_EQ(caseBackend.getShell().getStarts().size(), 1u);
        }
        resetProcessState();
        fs::current_path(dir.path());
    }
}

bool failingReplace(const std::string&, const std::string&)
{
    return false;
}

TEST_F(PlayerFeedbackFlowTest, AFailedSaveAtLaunchIsReportedAndTheGameStillStarts)
{
    writeGameDirectory(base(), "Display\n{\n   render_use_vsync = 0\n}\n");
    startLauncher();
    game::GameOptionManager::setFileReplacer(&failingReplace);
    ASSERT_TRUE(backend->click(launch, 1025));
    ASSERT_TRUE(backend->click(launch, 1));

    const auto& boxes = backend->getWindows().getMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].warning);
    EXPECT_EQ(boxes[0].caption, "Test Launcher");
    EXPECT_EQ(boxes[0].text, "Your settings could not be saved to " + (base() / "config" / "options.txt").string() +
                                 ". The game starts with its previous settings.");
    const auto& starts = backend->getShell().getStarts();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].file, "velmora.exe");
    EXPECT_TRUE(backend->getWindows().isQuitPosted());
    EXPECT_EQ(savedOption(base() / "config/options.txt", "Display", "render_use_vsync"), "0");

    // The save at exit fails as well, with its log line only: there is no second box.
    exitProcess();
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(PlayerFeedbackFlowTest, TheSaveFailureTextComesFromTheGuiBankWithThePath)
{
    writeGameDirectory(base());
    testsupport::writeFile(base() / "data/locale/en/gui.txt",
                           guiFile("en") + "launcher_error_save_failed = Not saved: <path>!\n");
    startLauncher();
    game::GameOptionManager::setFileReplacer(&failingReplace);
    // A changed choice, so that the save has new bytes to write (unchanged bytes are not written).
    ASSERT_TRUE(backend->click(launch, 1025));
    ASSERT_TRUE(backend->click(launch, 1));
    const auto& boxes = backend->getWindows().getMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Not saved: " + (base() / "config" / "options.txt").string() + "!");
}

// An active mod whose folder cannot be entered is said at the start, in a box over the dialog
// and in the log, and the game then starts without it.
TEST_F(PlayerFeedbackFlowTest, AnActiveModFolderThatCannotBeEnteredIsReported)
{
    writeGameDirectory(base());
    testsupport::writeFile(base() / "mods/mymod/description.txt", "My Mod\n");
    testsupport::writeFile(base() / "mods/active.txt", "gone");
    const fs::path logFile = base() / "flow.log";
    struct LogToFile {
        explicit LogToFile(const fs::path& file)
        {
            util::Logger::createInstance(file.string().c_str());
            util::Logger::getInstance().setLogLevel(0); // as in the launcher: the line is written all the same
        }
        ~LogToFile() { util::Logger::destroyInstance(); }
    } logToFile(logFile);
    startLauncher();

    const std::string folder = (base() / "mods" / "gone").string();
    const auto& boxes = backend->getWindows().getMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].warning);
    EXPECT_EQ(boxes[0].text,
              "The folder of the active mod could not be opened: " + folder + ". The game starts without the mod.");
    EXPECT_NE(testsupport::readFile(logFile).find(
                  "ERROR: The folder of the active mod cannot be entered, the game starts without the mod: " + folder),
              std::string::npos);
    ASSERT_TRUE(backend->click(launch, 1));
    const auto& starts = backend->getShell().getStarts();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].arguments.find("-mod="), std::string::npos);
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(PlayerFeedbackFlowTest, WithoutGameDataAnErrorBoxNamesTheDirectoryAndNothingIsWritten)
{
    startLauncher();
    const auto& boxes = backend->getWindows().getMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(boxes[0].warning);
    EXPECT_EQ(boxes[0].text, "The game's data was not found in " + fs::current_path().string() +
                                 ". Start the launcher from the game's folder.");
    EXPECT_FALSE(backend->getWindows().getTopLevelWindow().created);
    EXPECT_EQ(backend->dialog(launch), nullptr);
    EXPECT_EQ(app->run(), 1);
    exitProcess();
    EXPECT_TRUE(fs::is_empty(base())) << "a file or folder was written";
}

TEST_F(PlayerFeedbackFlowTest, EitherDataFileIsEnoughToStart)
{
    for (const char* file : {"data/locale/locales.txt", "data/misc/launcher_conf.txt"}) {
        SCOPED_TRACE(file);
        testsupport::ScratchDir caseDir;
        testsupport::writeFile(caseDir.path() / file, "Ids\n{\n}\n");
        fs::current_path(caseDir.path());
        game::getModManager().reinitialize();
        headless::HeadlessBackend caseBackend;
        {
            LauncherApp caseApp(caseBackend.get());
            EXPECT_TRUE(caseApp.hasGameData());
            EXPECT_TRUE(caseBackend.getWindows().getMessageBoxes().empty());
            ASSERT_NE(caseBackend.dialog(launch), nullptr);
            EXPECT_TRUE(caseBackend.dialog(launch)->isVisible());
        }
        resetProcessState();
        fs::current_path(dir.path());
    }
}

} // namespace
