// The advanced dialog's button that restores the default settings: the question asked first,
// what Yes and No change, which files the defaults come from, and what both dialogs show.
#include "HeadlessBackend.h"
#include "LauncherTestSupport.h"

#include "launcher/GuiText.h"
#include "launcher/LauncherApp.h"
#include "mods/ModManager.h"
#include "options/GameOption.h"
#include "options/GameOptionManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace fs = std::filesystem;
using namespace tarnwick::launcher;
using namespace launchertest;

constexpr int launch = 102, advanced = 107;
constexpr int play = 1, advancedButton = 1026, graphicsDetailList = 1019, languageList = 1013;
constexpr int cancel = 1029, restoreDefaults = 1060, textureList = 1021, soundsBox = 1020, fullscreenBox = 1024;
constexpr int hintLine = 1061;

const std::string englishQuestion = "Restore the default settings? Your own choices of every setting in this launcher "
                                    "are replaced by the game's defaults.";

// The player's own choices: German, high detail (texture 100, glow), no sound, windowed, and
// vertical sync off although the game locks it on.
const std::string playerOptions = "Locale\n{\n   menu_language = 1\n   speech_language = 1\n   subtitle_language = 1\n}\n"
                                  "Graphics\n{\n   texture_detail_level = 100\n   render_glow = 1\n}\n"
                                  "Display\n{\n   windowed = 1\n   render_use_vsync = 0\n}\n"
                                  "Sounds\n{\n   sounds_enabled = 0\n}\n";
// The game's defaults: English, medium textures, sound on, full screen, vertical sync off.
const std::string gameDefaults = "Locale\n{\n   menu_language = 0\n   speech_language = 0\n   subtitle_language = 0\n}\n"
                                 "Graphics\n{\n   texture_detail_level = 50\n   render_glow = 0\n}\n"
                                 "Display\n{\n   windowed = 0\n   render_use_vsync = 0\n}\n"
                                 "Sounds\n{\n   sounds_enabled = 1\n}\n";
const std::string vsyncLocked = "Display\n{\n   render_use_vsync = 1\n}\n";

class RestoreDefaultsFlowTest : public FlowTest {
protected:
    void writeGame()
    {
        writeGameDirectory(base(), playerOptions);
        testsupport::writeFile(base() / "data/misc/default_game_options.txt", gameDefaults);
        testsupport::writeFile(base() / "data/misc/locked_game_options.txt", vsyncLocked);
    }
    // Opens the advanced dialog and presses its defaults button, answering the question.
    void pressRestoreDefaults(bool answerYes)
    {
        ASSERT_TRUE(backend->click(launch, advancedButton));
        backend->getWindows().setQuestionAnswer(answerYes);
        const std::size_t boxesBefore = backend->getWindows().getMessageBoxes().size();
        ASSERT_TRUE(backend->click(advanced, restoreDefaults));
        const auto& boxes = backend->getWindows().getMessageBoxes();
        ASSERT_EQ(boxes.size(), boxesBefore + 1) << "the button asks first";
        EXPECT_TRUE(boxes.back().question);
        EXPECT_EQ(boxes.back().text, englishQuestion);
        EXPECT_EQ(boxes.back().caption, "Test-Starter") << "the window's caption (German texts)";
    }
    std::string savedFile() const { return testsupport::readFile(base() / "config/options.txt"); }
};

TEST_F(RestoreDefaultsFlowTest, YesShowsTheDefaultsAndOkGivesThemToEveryFreeOptionButTheLanguages)
{
    writeGame();
    startLauncher();
    const std::string fileAtStart = savedFile();
    ASSERT_EQ(backend->comboSelection(launch, graphicsDetailList), "Hoch");

    pressRestoreDefaults(false);
    EXPECT_EQ(optionInt("texture_detail_level"), 100);
    EXPECT_FALSE(optionBool("sounds_enabled"));
    EXPECT_EQ(backend->comboSelection(advanced, textureList), "Hoch");
    EXPECT_EQ(control(advanced, soundsBox).check, CheckState::unchecked);

    // Yes fills the controls with the defaults and changes no option; the locked control
    // stays locked.
    backend->getWindows().setQuestionAnswer(true);
    ASSERT_TRUE(backend->click(advanced, restoreDefaults));
    EXPECT_EQ(backend->comboSelection(advanced, textureList), "Mittel");
    EXPECT_EQ(control(advanced, soundsBox).check, CheckState::checked);
    EXPECT_EQ(control(advanced, fullscreenBox).check, CheckState::checked);
    EXPECT_EQ(optionInt("texture_detail_level"), 100);
    EXPECT_FALSE(optionBool("sounds_enabled"));
    EXPECT_TRUE(optionBool("render_glow"));
    EXPECT_TRUE(optionBool("windowed"));

    // OK gives the defaults to every free option, those without a control in this dialog too.
    ASSERT_TRUE(backend->click(advanced, 1));
    EXPECT_EQ(optionInt("texture_detail_level"), 50);
    EXPECT_FALSE(optionBool("render_glow"));
    EXPECT_TRUE(optionBool("sounds_enabled"));
    EXPECT_FALSE(optionBool("windowed"));
    EXPECT_TRUE(optionBool("render_use_vsync")) << "a locked option keeps its locked value";
    EXPECT_EQ(optionInt("menu_language"), 1) << "the languages are kept";
    EXPECT_EQ(optionInt("speech_language"), 1);
    EXPECT_EQ(optionInt("subtitle_language"), 1);
    EXPECT_EQ(savedFile(), fileAtStart) << "nothing is written before Play";

    // The launch dialog shows them: medium textures match neither detail level, so that list
    // shows no stale "high".
    EXPECT_EQ(backend->comboSelection(launch, graphicsDetailList), "");
    EXPECT_EQ(backend->comboSelection(launch, languageList), "Deutsch");
    EXPECT_FALSE(control(launch, 1025).enabled) << "vertical sync is still locked";
    ASSERT_TRUE(backend->click(launch, play));
    EXPECT_EQ(savedOption(base() / "config/options.txt", "Graphics", "texture_detail_level"), "50");
    EXPECT_EQ(savedOption(base() / "config/options.txt", "Sounds", "sounds_enabled"), "1");
    EXPECT_EQ(savedOption(base() / "config/options.txt", "Locale", "menu_language"), "1");
    EXPECT_EQ(savedOption(base() / "config/options.txt", "Display", "windowed"), "0");
}

TEST_F(RestoreDefaultsFlowTest, OkAfterYesAppliesTheDefaultsThenThePlayersLaterChoices)
{
    writeGame();
    startLauncher();
    ASSERT_TRUE(backend->click(launch, advancedButton));
    ASSERT_TRUE(backend->click(advanced, soundsBox)); // a change not applied yet: sound on
    ASSERT_TRUE(backend->click(advanced, fullscreenBox)); // full screen on
    ASSERT_TRUE(backend->pickComboText(advanced, textureList, "Niedrig"));
    backend->getWindows().setQuestionAnswer(true);
    ASSERT_TRUE(backend->click(advanced, restoreDefaults));
    ASSERT_TRUE(backend->click(advanced, fullscreenBox)); // after the restore: windowed again
    ASSERT_TRUE(backend->click(advanced, 1)); // OK
    EXPECT_EQ(optionInt("texture_detail_level"), 50) << "the default, not the earlier Low";
    EXPECT_TRUE(optionBool("sounds_enabled"));
    EXPECT_TRUE(optionBool("windowed")) << "the choice made after the restore wins";
    EXPECT_FALSE(optionBool("render_glow")) << "restored although no control shows it";
}

TEST_F(RestoreDefaultsFlowTest, CancelAfterYesLeavesOptionsDialogsAndTheModsFileAsTheyWere)
{
    // A mod with vertical sync on (free: nothing locks it) and high textures; the game's
    // defaults have vertical sync off and medium textures.
    writeGameDirectory(base(), playerOptions);
    testsupport::writeFile(base() / "data/misc/default_game_options.txt", gameDefaults);
    writeMod(base(), "mymod", "My Mod",
             "Graphics\n{\n   texture_detail_level = 100\n}\nDisplay\n{\n   render_use_vsync = 1\n}\n");
    writeLocale(base() / "mods/mymod");
    writeActiveMod(base(), "mymod");
    const fs::path modFile = base() / "mods/mymod/config/options.txt";
    {
        // A first run that only closes writes the mod's file in the saved layout.
        headless::HeadlessBackend first;
        fs::current_path(base());
        game::getModManager().reinitialize();
        auto firstApp = std::make_unique<LauncherApp>(first.get());
        ASSERT_TRUE(first.pressEscape());
        firstApp.reset();
        resetProcessState();
    }
    const std::string modFileBefore = testsupport::readFile(modFile);
    ASSERT_NE(modFileBefore.find("render_use_vsync = 1"), std::string::npos) << modFileBefore;

    startLauncher();
    ASSERT_EQ(control(launch, 1025).check, CheckState::checked);
    const std::string detailBefore = backend->comboSelection(launch, graphicsDetailList);
    pressRestoreDefaults(true);
    EXPECT_EQ(backend->comboSelection(advanced, textureList), "Mittel");
    ASSERT_TRUE(backend->click(advanced, cancel));

    EXPECT_TRUE(optionBool("render_use_vsync"));
    EXPECT_EQ(optionInt("texture_detail_level"), 100);
    EXPECT_EQ(control(launch, 1025).check, CheckState::checked);
    EXPECT_EQ(backend->comboSelection(launch, graphicsDetailList), detailBefore);
    ASSERT_TRUE(backend->click(launch, advancedButton));
    EXPECT_EQ(backend->comboSelection(advanced, textureList), "Hoch");
    ASSERT_TRUE(backend->pressEscape()); // Cancel of the advanced dialog
    ASSERT_TRUE(backend->pressEscape()); // quits the launcher
    EXPECT_TRUE(backend->getWindows().isQuitPosted());
    app.reset();
    resetProcessState();
    EXPECT_EQ(testsupport::readFile(modFile), modFileBefore);
}

TEST_F(RestoreDefaultsFlowTest, AnActiveModsDefaultsFileGivesTheDefaults)
{
    writeGame();
    writeMod(base(), "mymod", "My Mod", playerOptions);
    writeLocale(base() / "mods/mymod");
    testsupport::writeFile(base() / "mods/mymod/data/misc/default_game_options.txt",
                           "Graphics\n{\n   texture_detail_level = 0\n}\nSounds\n{\n   sounds_enabled = 1\n}\n");
    writeActiveMod(base(), "mymod");
    startLauncher();
    const std::string baseFile = savedFile();
    ASSERT_EQ(optionInt("texture_detail_level"), 100);

    pressRestoreDefaults(true);
    EXPECT_EQ(backend->comboSelection(advanced, textureList), "Niedrig");
    ASSERT_TRUE(backend->click(advanced, 1));
    EXPECT_EQ(optionInt("texture_detail_level"), 0) << "the mod's defaults, not the game's 50";
    EXPECT_TRUE(optionBool("sounds_enabled"));
    EXPECT_EQ(optionInt("menu_language"), 1);

    ASSERT_TRUE(backend->click(launch, play));
    EXPECT_EQ(savedOption(base() / "mods/mymod/config/options.txt", "Graphics", "texture_detail_level"), "0");
    EXPECT_EQ(savedFile(), baseFile) << "the base directory's file is not the mod's";
}

TEST_F(RestoreDefaultsFlowTest, TheHintLineShowsWhileTheShownDialogHasALockedControl)
{
    writeGame(); // vertical sync (launch dialog) is locked; nothing in the advanced dialog is
    startLauncher();
    EXPECT_TRUE(control(launch, hintLine).visible);
    EXPECT_EQ(control(launch, hintLine).text, "DE launcher_vertical_sync is fixed by the game or the active mod.");
    ASSERT_TRUE(backend->click(launch, advancedButton));
    EXPECT_FALSE(control(advanced, hintLine).visible);

    // Locked while the launcher runs: the advanced dialog shows its line on its next show.
    game::GameOptionManager::getInstance().getOption("sounds_enabled")->setReadOnly();
    ASSERT_TRUE(backend->click(advanced, cancel));
    ASSERT_TRUE(backend->click(launch, advancedButton));
    EXPECT_TRUE(control(advanced, hintLine).visible);
    EXPECT_FALSE(control(advanced, soundsBox).enabled);
}

} // namespace
