// End-to-end scenarios of mods installed the wrong way, under Wine in a copy of the demo game
// directory: a zipped and a nested mod are named in the line below the mod list and in
// launcher.log, the demo as shipped shows no such line, and nothing below mods/ changes.
#include "PlayerDriver.h"
#include "ScenarioSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

namespace fs = std::filesystem;
using namespace e2e;

namespace {

constexpr int cancelButton = 2, modList = 1049, misplacedModsLine = 1062;

// Every file below folder with its bytes, and every folder (as an empty entry ending in "/").
std::map<std::string, std::string> snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = toUtf8(fs::relative(entry.path(), folder).generic_wstring());
        files[entry.is_directory() ? name + "/" : name] = entry.is_directory() ? "" : readTextFile(entry.path());
    }
    return files;
}

void writeBytes(const fs::path& file, const std::string& bytes)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// Starts the launcher in game, reads the line below the mod list (empty when it is hidden),
// takes a screenshot when shot is not empty, and cancels.
std::wstring lineOfOneRun(const fs::path& game, const std::string& shot)
{
    RunningLauncher run;
    startLauncher(game, run);
    if (run.launchDialog == nullptr)
        return L"<no launch dialog>";
    EXPECT_TRUE(isVisible(run.launchDialog, modList));
    const std::wstring line =
        isVisible(run.launchDialog, misplacedModsLine) ? controlText(run.launchDialog, misplacedModsLine) : L"";
    if (!shot.empty()) {
        EXPECT_TRUE(saveScreenshot(run.window, screenshotPath(shot)));
    }
    EXPECT_TRUE(click(run.launchDialog, cancelButton));
    EXPECT_EQ(run.process.waitForExit(actionTimeout), 0);
    return line;
}

} // namespace

TEST(ModsEndToEnd, AZippedModIsNamedBelowTheModListAndTheDemoHasNoSuchLine)
{
    const fs::path game = prepareGameDirectory("mods-zipped", "");
    EXPECT_EQ(toUtf8(lineOfOneRun(game, "mods-demo-launch-dialog")), "");
    EXPECT_FALSE(fs::exists(game / "launcher.log") && !readTextFile(game / "launcher.log").empty());

    // A zip archive's first bytes; the launcher never opens it.
    writeBytes(game / "mods" / "nightfall.zip", std::string("PK\x03\x04", 4) + "nightfall/description.txt");
    const auto before = snapshot(game / "mods");
    EXPECT_EQ(toUtf8(lineOfOneRun(game, "mods-zipped-launch-dialog")),
              "nightfall.zip in the mods folder is not unpacked; see launcher.log");
    EXPECT_EQ(snapshot(game / "mods"), before) << "something below mods/ changed";
    const std::string log = readTextFile(game / "launcher.log");
    EXPECT_NE(log.find("mods/nightfall.zip: the mod's archive is not unpacked"), std::string::npos) << log;
}

TEST(ModsEndToEnd, ANestedModIsNamedBelowTheModListWithTheCountOfTheRest)
{
    const fs::path game = prepareGameDirectory("mods-nested", "");
    writeBytes(game / "mods" / "NightFall-1.2" / "nightfall" / "description.txt", "Night Fall\r\n");
    writeBytes(game / "mods" / "NightFall-1.2" / "readme.txt", "Unpack into mods.\r\n");
    writeBytes(game / "mods" / "nightfall.7z", "7z\xBC\xAF\x27\x1C");
    const auto before = snapshot(game / "mods");
    EXPECT_EQ(toUtf8(lineOfOneRun(game, "mods-nested-launch-dialog")),
              "NightFall-1.2 in the mods folder is a mod one folder too deep; 1 more entry is not a mod, see "
              "launcher.log");
    EXPECT_EQ(snapshot(game / "mods"), before) << "something below mods/ changed";
    const std::string log = readTextFile(game / "launcher.log");
    EXPECT_NE(log.find("mods/NightFall-1.2: the mod is one folder too deep: move \"nightfall\" up into mods/"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("mods/nightfall.7z: the mod's archive is not unpacked"), std::string::npos) << log;
}

int main(int argc, char** argv)
{
    return runScenarios(argc, argv, "mods_e2e_driver");
}
