// The preset store: settings and their values read from the launcher configuration, the value
// matching the options now, and values applied to the options.
#include "LauncherTestSupport.h"

#include "launcher/LauncherSettings.h"
#include "mods/ModManager.h"
#include "options/GameOption.h"
#include "options/GameOptionManager.h"

#include <gtest/gtest.h>

namespace {

using namespace tarnwick::launcher;
using launchertest::optionInt;
using Strings = std::vector<std::string>;

class LauncherSettingsTest : public ::testing::Test {
protected:
    LauncherSettingsTest()
    {
        launchertest::resetProcessState();
        launchertest::addDirectoryPackage();
        game::getModManager().reinitialize();
        game::GameOptionManager::getInstance().load(); // no option files: table defaults
    }
    ~LauncherSettingsTest() override { launchertest::resetProcessState(); }

    static void writeConf(const std::string& text) { testsupport::writeFile("data/misc/launcher_conf.txt", text); }

    testsupport::ScratchDir dir;
};

TEST_F(LauncherSettingsTest, ValuesArePlacedByPositionOrAppendedInNameOrder)
{
    writeConf("Unplaced\n{\n   b\n   {\n      texture_detail_level = 2\n   }\n   a\n   {\n      texture_detail_level = 1\n   }\n}\n"
              "Holes\n{\n   zero\n   {\n      _POSITION = 0\n      texture_detail_level = 0\n   }\n"
              "   two\n   {\n      _POSITION = 2\n      texture_detail_level = 2\n   }\n}\n"
              "Overwritten\n{\n   aaa\n   {\n      texture_detail_level = 1\n   }\n"
              "   bbb\n   {\n      _POSITION = 0\n      texture_detail_level = 2\n   }\n}\n"
              "BadPosition\n{\n   first\n   {\n      _POSITION = one\n   }\n   second\n   {\n      _POSITION = 0\n   }\n}\n"
              "FarPosition\n{\n   far\n   {\n      _POSITION = 2000000000\n   }\n}\n");
    LauncherSettings settings;
    settings.load();

    EXPECT_EQ(settings.getValueNames("Unplaced"), (Strings{"a", "b"}));
    EXPECT_EQ(settings.getValueNames("Holes"), (Strings{"zero", "two"}));
    ASSERT_NE(settings.find("Holes"), nullptr);
    EXPECT_EQ(settings.find("Holes")->size(), 3u);
    EXPECT_EQ(settings.getValueNames("Overwritten"), (Strings{"bbb"}));
    // "first" is appended at 0 and then overwritten by "second".
    EXPECT_EQ(settings.getValueNames("BadPosition"), (Strings{"second"}));
    // A position that far out is held apart rather than growing the list by billions of holes.
    EXPECT_EQ(settings.getValueNames("FarPosition"), (Strings{"far"}));
    EXPECT_EQ(settings.find("FarPosition")->size(), 1u);
    EXPECT_EQ(settings.getValueNames("Missing"), Strings{});
}

TEST_F(LauncherSettingsTest, ValuesBeyondTheLastListPositionKeepTheirPlaceAndAreNeverLost)
{
    // Visited in name order: "a" (5000) and "b" (9000) come before the values they would
    // have been overwritten by, and "c" sits exactly at the last position the list holds.
    writeConf("Far\n{\n   a\n   {\n      _POSITION = 5000\n      texture_detail_level = 7\n   }\n"
              "   b\n   {\n      _POSITION = 9000\n   }\n"
              "   c\n   {\n      _POSITION = 4095\n      texture_detail_level = 1\n   }\n"
              "   d\n   {\n      _POSITION = 0\n      texture_detail_level = 0\n   }\n"
              "   e\n   {\n      texture_detail_level = 2\n   }\n"
              "   f\n   {\n      _POSITION = 5000\n      texture_detail_level = 8\n   }\n}\n");
    LauncherSettings settings;
    settings.load();
    // "e" is appended after "c"; "f" takes the place of "a", as any value of the same position
    // does; the far values follow every lower position in the order of their positions.
    EXPECT_EQ(settings.getValueNames("Far"), (Strings{"d", "c", "e", "f", "b"}));

    settings.setCurrentValue("Far", "f");
    EXPECT_EQ(optionInt("texture_detail_level"), 8);
    EXPECT_EQ(settings.getCurrentValue("Far"), "f");
    settings.setCurrentValue("Far", "e");
    EXPECT_EQ(settings.getCurrentValue("Far"), "e");
    // "b" names no option and so always matches, but only after every other value.
    game::GameOptionManager::getInstance().getOption("texture_detail_level")->setInt(3);
    EXPECT_EQ(settings.getCurrentValue("Far"), "b");
}

TEST_F(LauncherSettingsTest, CurrentValueIsTheFirstMatchingNamedPosition)
{
    writeConf("Detail\n{\n   low\n   {\n      _POSITION = 0\n      texture_detail_level = 0\n   }\n"
              "   high\n   {\n      _POSITION = 2\n      texture_detail_level = 100\n      render_use_vsync = 1\n   }\n}\n"
              "WithCatchAll\n{\n   low\n   {\n      _POSITION = 0\n      texture_detail_level = 0\n   }\n"
              "   custom\n   {\n      _POSITION = 1\n   }\n}\n"
              "UnknownOption\n{\n   odd\n   {\n      no_such_option = 1\n   }\n}\n");
    LauncherSettings settings;
    settings.load();

    // texture_detail_level is 50: nothing matches; the hole at 1 (an empty list) is skipped.
    EXPECT_EQ(settings.getCurrentValue("Detail"), "");
    EXPECT_EQ(settings.getCurrentValue("WithCatchAll"), "custom");
    EXPECT_EQ(settings.getCurrentValue("UnknownOption"), "");
    EXPECT_EQ(settings.getCurrentValue("Missing"), "");

    settings.setCurrentValue("Detail", "high");
    EXPECT_EQ(optionInt("texture_detail_level"), 100);
    EXPECT_TRUE(launchertest::optionBool("render_use_vsync"));
    EXPECT_EQ(settings.getCurrentValue("Detail"), "high");

    settings.setCurrentValue("Detail", ""); // reaches only the hole
    settings.setCurrentValue("Detail", "HIGH");
    settings.setCurrentValue("Missing", "low");
    settings.setCurrentValue("UnknownOption", "odd");
    EXPECT_EQ(optionInt("texture_detail_level"), 100);

    settings.setCurrentValue("WithCatchAll", "low");
    EXPECT_EQ(settings.getCurrentValue("WithCatchAll"), "low");
    EXPECT_EQ(settings.getCurrentValue("Detail"), "low");
}

TEST_F(LauncherSettingsTest, ALaterLoadAddsNewSettingsAndKeepsLoadedOnes)
{
    writeConf("Kept\n{\n   first\n   {\n   }\n}\n");
    LauncherSettings settings;
    settings.load();
    writeConf("Kept\n{\n   changed\n   {\n   }\n}\nAdded\n{\n   new\n   {\n   }\n}\n");
    settings.load();

    EXPECT_EQ(settings.getValueNames("Kept"), (Strings{"first"}));
    EXPECT_EQ(settings.getValueNames("Added"), (Strings{"new"}));
}

TEST_F(LauncherSettingsTest, AMissingFileGivesNoSettings)
{
    LauncherSettings settings;
    settings.load();
    EXPECT_EQ(settings.size(), 0u);
}

TEST_F(LauncherSettingsTest, WithAModActiveTheFileIsReadFromTheBaseDirectory)
{
    writeConf("FromBase\n{\n   v\n   {\n   }\n}\n");
    launchertest::writeMod(dir.path(), "mymod", "My Mod");
    testsupport::writeFile(dir.path() / "mods/mymod/data/misc/launcher_conf.txt", "FromMod\n{\n   v\n   {\n   }\n}\n");
    launchertest::writeActiveMod(dir.path(), "mymod");
    game::getModManager().reinitialize();
    game::getModManager().enterActiveModFolder();
    ASSERT_EQ(game::getModManager().getActiveModIndex(), 0);

    LauncherSettings settings;
    settings.load();
    EXPECT_EQ(settings.getValueNames("FromBase"), (Strings{"v"}));
    EXPECT_EQ(settings.find("FromMod"), nullptr);

    game::getModManager().returnToBaseDirectory();
    game::getModManager().reinitialize();
}

} // namespace
