// The line that tells the player which controls the game or the active mod has fixed: it names
// the locked controls by their labels, as read (without the mnemonic marks), in the player's
// language or in English when the game's texts lack the pattern.
#include "HeadlessBackend.h"
#include "LauncherTestSupport.h"

#include "launcher/LauncherApp.h"
#include "mods/ModManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace tarnwick::launcher;
using namespace launchertest;

constexpr int launch = 102, advanced = 107, hintLine = 1061;

// A locked option file: one group per category, holding the given lines.
std::string lockedFile(const std::string& display, const std::string& graphics = "", const std::string& sounds = "")
{
    std::string text = "Display\n{\n" + display + "}\n";
    if (!graphics.empty())
        text += "Graphics\n{\n" + graphics + "}\n";
    if (!sounds.empty())
        text += "Sounds\n{\n" + sounds + "}\n";
    return text;
}

const std::string vsyncLock = "   render_use_vsync = 1\n";
const std::string resolutionLock = "   screen_width = 1024\n   screen_height = 768\n";
const std::string detailLock = "   texture_detail_level = 100\n   render_glow = 1\n";

// guiFile(language) with the value of each key given replaced.
std::string guiFileWith(const std::string& language, const std::vector<std::pair<std::string, std::string>>& texts)
{
    std::string file = guiFile(language);
    for (const auto& [key, text] : texts) {
        const std::size_t at = file.find(key + " = ");
        if (at == std::string::npos) {
            file += key + " = " + text + "\n";
            continue;
        }
        const std::size_t end = file.find('\n', at);
        file.replace(at, end - at, key + " = " + text);
    }
    return file;
}

// Labels as a game writes them, with their mnemonic marks.
const std::vector<std::pair<std::string, std::string>> englishLabels{
    {"launcher_resolution", "Screen &resolution"},
    {"launcher_gfx_detail_level", "&Detail level"},
    {"launcher_vertical_sync", "&Vertical sync"},
    {"launcher_texture_detail_level", "&Texture detail"},
    {"launcher_sounds_enabled", "&Sound && music"},
};

struct LineCase {
    const char* name;
    std::string locks;
    std::string expected;         // the launch dialog's line
    std::string expectedAdvanced; // the advanced dialog's line; empty: hidden
};

class LockLineFlowTest : public FlowTest {
protected:
    // Ends the running launcher and starts a new one on a fresh back end, as a new process.
    void restart()
    {
        app.reset();
        resetProcessState();
        backend = std::make_unique<headless::HeadlessBackend>();
        startLauncher();
    }
    const headless::HeadlessControl& line(int templateId)
    {
        const headless::HeadlessControl* found = backend->control(templateId, hintLine);
        EXPECT_NE(found, nullptr);
        static const headless::HeadlessControl none;
        return found != nullptr ? *found : none;
    }
};

TEST_F(LockLineFlowTest, TheLaunchDialogsLineNamesOneTwoAndThreeLockedControlsByTheirLabels)
{
    writeGameDirectory(dir.path());
    testsupport::writeFile(dir.path() / "data/locale/en/gui.txt", guiFileWith("en", englishLabels));
    const LineCase cases[] = {
        {"one", lockedFile(vsyncLock), "Vertical sync is fixed by the game or the active mod.", ""},
        {"two", lockedFile(vsyncLock + resolutionLock),
         "Screen resolution and Vertical sync are fixed by the game or the active mod.", ""},
        {"three", lockedFile(vsyncLock + resolutionLock, detailLock),
         "Screen resolution, Detail level and Vertical sync are fixed by the game or the active mod.",
         "Texture detail is fixed by the game or the active mod."},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::writeFile(dir.path() / "data/misc/locked_game_options.txt", c.locks);
        restart();
        EXPECT_TRUE(line(launch).visible);
        EXPECT_EQ(line(launch).text, c.expected);
        ASSERT_TRUE(backend->click(launch, 1026));
        EXPECT_EQ(line(advanced).visible, !c.expectedAdvanced.empty());
        if (!c.expectedAdvanced.empty()) {
            EXPECT_EQ(line(advanced).text, c.expectedAdvanced);
        }
    }
}

TEST_F(LockLineFlowTest, TheLineUsesThePlayersLanguageAndKeepsAShownAmpersand)
{
    writeGameDirectory(dir.path(), "Locale\n{\n   menu_language = 1\n   speech_language = 1\n   subtitle_language = 1\n}\n");
    testsupport::writeFile(
        dir.path() / "data/locale/de/gui.txt",
        guiFileWith("de", {{"launcher_vertical_sync", "&Vertikale Synchronisation"},
                           {"launcher_resolution", "Bildschirm&auflösung"},
                           {"launcher_texture_detail_level", "&Texturdetails"},
                           {"launcher_sounds_enabled", "To&n && Musik"},
                           {"launcher_hint_locked_one", "<name> ist vom Spiel oder vom aktiven Mod festgelegt."},
                           {"launcher_hint_locked_many", "<names> und <last> sind vom Spiel oder vom aktiven Mod festgelegt."}}));
    testsupport::writeFile(dir.path() / "data/misc/locked_game_options.txt",
                           lockedFile(vsyncLock + resolutionLock, "   texture_detail_level = 50\n",
                                      "   sounds_enabled = 1\n"));
    startLauncher();
    EXPECT_EQ(line(launch).text,
              "Bildschirmauflösung und Vertikale Synchronisation sind vom Spiel oder vom aktiven Mod festgelegt.");
    ASSERT_TRUE(backend->click(launch, 1026));
    EXPECT_TRUE(line(advanced).visible);
    EXPECT_EQ(line(advanced).text,
              "Texturdetails und Ton & Musik sind vom Spiel oder vom aktiven Mod festgelegt.");
}

} // namespace
