// The option manager: file precedence and read-only options, lenient file values, the rows
// that no file names, the saved file's exact layout and its safe replacement, and the preset
// lists.
#include "OptionTestSupport.h"

#include "filesystem/PathUtil.h"
#include "options/FileReplace.h"
#include "options/Folders.h"
#include "options/GameOption.h"
#include "options/OptionDefinition.h"
#include "parser/Parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

using game::GameOptionManager;
using game::OptionValueList;
using testsupport::fileExists;
using testsupport::readFile;
using testsupport::writeFile;

const char* const kUserFile = "config/options.txt";
const char* const kDefaultsFile = "data/misc/default_game_options.txt";
const char* const kLockedFile = "data/misc/locked_game_options.txt";
const char* const kDeveloperFile = "config/dev/dev_options.txt";
const std::string kNotFound = "DEBUG: GameOptionManager::load - Property not found.";
const std::string kReadOnlyWarning = "WARNING: Cannot change a read-only option value.";

std::string graphics(const std::string& body) { return "Graphics\n{\n" + body + "\n}\n"; }

std::string unreferenced(const std::string& key)
{
    return "WARNING: parser_unreferenced_check_walk - Unreferenced parser group key \"" + key + "\".";
}

// The names in "config" other than options.txt and the developer folder: temporary files
// left behind by a save.
std::vector<std::string> filesBesideTheOptionFile()
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("config", error)) {
        const std::string name = entry.path().filename().string();
        if (name != "options.txt" && name != "dev")
            names.push_back(name);
    }
    return names;
}

int replacements = 0;
bool countingReplace(const std::string& source, const std::string& target)
{
    ++replacements;
    return game::replaceFile(source, target);
}

class GameOptionManagerTest : public optiontest::OptionFixture {
protected:
    int intOption(const char* name) { return GameOptionManager::getInstance().getOption(name)->getInt(); }
    bool readOnly(const char* name) { return GameOptionManager::getInstance().getOption(name)->isReadOnly(); }

    // Loads the table defaults only and saves them into a fresh "config" folder.
    std::string saveDefaults()
    {
        std::filesystem::create_directory("config");
        loadOptions().save();
        return readFile(kUserFile);
    }
};

TEST_F(GameOptionManagerTest, FilesTakePrecedenceAndLockedValuesBecomeReadOnly)
{
    writeFile(kDefaultsFile, graphics("texture_detail_level = 50"));
    writeFile(kUserFile, graphics("texture_detail_level = 100\nshadows_level = 50"));
    writeFile(kLockedFile, graphics("texture_detail_level = 0"));

    loadOptions();
    EXPECT_EQ(intOption("texture_detail_level"), 0);
    EXPECT_TRUE(readOnly("texture_detail_level"));
    EXPECT_EQ(intOption("shadows_level"), 50); // the user's value over the table's 100
    EXPECT_FALSE(readOnly("shadows_level"));
    EXPECT_EQ(log.count("INFO: Developer options file found, using it to override option values."), 0);
    destroyOptions();

    writeFile(kDeveloperFile, graphics("texture_detail_level = 25"));
    loadOptions();
    EXPECT_EQ(intOption("texture_detail_level"), 25);
    EXPECT_FALSE(readOnly("texture_detail_level"));
    EXPECT_EQ(log.count("INFO: Developer options file found, using it to override option values."), 1);
    destroyOptions();

    // Every file's key was read, so none is reported as unused.
    EXPECT_EQ(log.count(unreferenced("texture_detail_level")), 0);
}

TEST_F(GameOptionManagerTest, RestoreDefaultsTakesEachValueAsIfThePlayersFileWereMissing)
{
    writeFile(kDefaultsFile, graphics("texture_detail_level = 75\nshadows_level = 50"));
    writeFile(kLockedFile, graphics("gore_level = 0"));
    writeFile(kDeveloperFile, graphics("lighting_level = 25"));
    writeFile(kUserFile, graphics("texture_detail_level = 100\nshadows_level = 0\nparticle_effects_level = 100\n"
                                  "gore_level = 100\nlighting_level = 100") +
                             "Locale\n{\nmenu_language = 2\nspeech_language = 2\n}\n");
    GameOptionManager& manager = loadOptions();
    EXPECT_EQ(intOption("texture_detail_level"), 100);
    manager.getOption("weather_effects")->setBoolean(false); // changed in this session, not saved
    manager.getOption("lighting_level")->setInt(100);
    const std::string userFileBefore = readFile(kUserFile);

    manager.restoreDefaults({72}); // keeps menu_language
    EXPECT_EQ(intOption("texture_detail_level"), 75);   // the defaults file
    EXPECT_EQ(intOption("shadows_level"), 50);          // the defaults file
    EXPECT_EQ(intOption("particle_effects_level"), 50); // the table
    EXPECT_TRUE(manager.getOption("weather_effects")->getBoolean());
    EXPECT_EQ(intOption("lighting_level"), 25);         // the developer file still wins
    EXPECT_EQ(intOption("gore_level"), 0);              // locked: untouched and still read-only
    EXPECT_TRUE(readOnly("gore_level"));
    EXPECT_EQ(intOption("menu_language"), 2);           // kept
    EXPECT_EQ(intOption("speech_language"), 0);         // not kept: the table's default
    EXPECT_EQ(readFile(kUserFile), userFileBefore) << "restoring wrote the file";
    EXPECT_EQ(log.count(kReadOnlyWarning), 0);

    // The next save writes the restored values.
    ASSERT_TRUE(manager.save());
    const std::string saved = readFile(kUserFile);
    EXPECT_NE(saved.find("texture_detail_level = 75"), std::string::npos) << saved;
    EXPECT_NE(saved.find("shadows_level = 50"), std::string::npos) << saved;
    EXPECT_NE(saved.find("menu_language = 2"), std::string::npos) << saved;
}

TEST_F(GameOptionManagerTest, EmptyValuesCountAsAbsentAndMisplacedKeysAreReported)
{
    writeFile(kDefaultsFile, graphics("texture_detail_level = 75"));
    writeFile(kUserFile, graphics("texture_detail_level =\nno_such_option = 3") +
                             "Display\n{\ntexture_detail_level = 10\n}\nscreen_width = 1024\n");
    loadOptions();
    EXPECT_EQ(intOption("texture_detail_level"), 75);
    EXPECT_EQ(intOption("screen_width"), 800);
    const std::vector<std::string> expected = {unreferenced("texture_detail_level"),
                                               unreferenced("no_such_option"),
                                               unreferenced("screen_width")};
    std::vector<std::string> reported;
    for (const std::string& line : log.lines())
        if (line.find("Unreferenced") != std::string::npos)
            reported.push_back(line);
    EXPECT_EQ(reported, expected); // sub-groups in name order, then the root's own keys
}

TEST_F(GameOptionManagerTest, FileValuesAreReadLeniently)
{
    writeFile(kUserFile, "Video\n{\nvideo_enabled = yes\nhigh_quality_video = 1\n"
                         "menu_video_enabled = 2\n}\n"
                         "Display\n{\nscreen_width = 1.5\nscreen_height = 768px\ngamma = 1.5abc\n"
                         "brightness = 99e99\n}\n"
                         "Net\n{\nnet_bind_port = 99999999999\n}\n");
    GameOptionManager& manager = loadOptions();
    EXPECT_FALSE(manager.getOption("video_enabled")->getBoolean());
    EXPECT_TRUE(manager.getOption("high_quality_video")->getBoolean());
    EXPECT_FALSE(manager.getOption("menu_video_enabled")->getBoolean());
    EXPECT_EQ(intOption("screen_width"), 1);
    EXPECT_EQ(intOption("screen_height"), 768);
    EXPECT_EQ(manager.getOption("gamma")->getFloat(), 1.5f);
    EXPECT_GT(manager.getOption("brightness")->getFloat(), 3e38f); // clamped, not undefined
    EXPECT_EQ(intOption("net_bind_port"), 2147483647);
}

// Installing a named locale with a decimal comma also changes the C library's decimal point;
// option files are still read with '.' and nothing else.
TEST_F(GameOptionManagerTest, FileValuesReadTheSameUnderADecimalCommaLocale)
{
    struct LocaleGuard {
        std::string previous = std::setlocale(LC_ALL, nullptr);
        ~LocaleGuard() { std::setlocale(LC_ALL, previous.c_str()); }
    } guard;
    const char* const names[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "German_Germany.1252", "German"};
    bool installed = false;
    for (const char* name : names)
        installed = installed || std::setlocale(LC_ALL, name) != nullptr;
    if (!installed)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");

    writeFile(kUserFile, "Display\n{\ngamma = 1.5\nbrightness = 0,5\ncontrast = 1.25e0x\n}\n");
    GameOptionManager& manager = loadOptions();
    EXPECT_EQ(manager.getOption("gamma")->getFloat(), 1.5f);
    EXPECT_EQ(manager.getOption("brightness")->getFloat(), 0.0f); // the number ends at the comma
    EXPECT_EQ(manager.getOption("contrast")->getFloat(), 1.25f);
}

TEST_F(GameOptionManagerTest, WithoutFilesTheTableDefaultsApplyExceptToCheatsAndReserved)
{
    GameOptionManager& manager = loadOptions();
    ASSERT_NE(manager.getOption(569), nullptr);
    EXPECT_EQ(manager.getOption(570), nullptr);
    EXPECT_EQ(manager.getOption(-1), nullptr);
    EXPECT_EQ(manager.getOption("Screen_width"), nullptr);

    EXPECT_EQ(intOption("screen_width"), 800);
    EXPECT_EQ(intOption("screen_height"), 600);
    EXPECT_EQ(intOption("net_bind_port"), 56765);
    EXPECT_EQ(intOption("terrain_memory_reserve"), 0); // no default
    EXPECT_FALSE(manager.getOption("windowed")->getBoolean());
    EXPECT_FALSE(manager.getOption("render_glow")->getBoolean());
    EXPECT_FALSE(manager.getOption("sound_use_eax")->getBoolean());
    EXPECT_TRUE(manager.getOption("video_enabled")->getBoolean());
    EXPECT_FLOAT_EQ(manager.getOption("physics_gravity")->getFloat(), -9.81f);
    EXPECT_EQ(manager.getOption("camera_rotation_safe")->getFloat(), 300.0f);
    EXPECT_STREQ(manager.getOption("1st_player_keybinds")->getString(), "config/keybinds.txt");
    EXPECT_STREQ(manager.getOption("2nd_player_keybinds")->getString(), "");
    EXPECT_STREQ(manager.getOption("script_preprocessor")->getString(), "");
    EXPECT_STREQ(manager.getOption("controller_script_1")->getString(), "controller_script_1");
    EXPECT_STREQ(manager.getOption("game_missiondefs")->getString(), "data/mission/missiondefs.txt");

    // "Cheats" and "Reserved": zero values, no report, whatever the table says.
    EXPECT_FALSE(manager.getOption("show_enemy_tactical")->getBoolean());
    EXPECT_EQ(manager.getOption("camera_rotation_auto_fade_start")->getFloat(), 0.0f); // table: 304
    EXPECT_STREQ(manager.getOption("_reserved131")->getString(), "");

    const std::vector<std::string> lines = log.lines();
    int notFound = 0;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i] != kNotFound)
            continue;
        ++notFound;
        const std::string name = lines[i + 1].substr(std::string("DEBUG: ").size());
        const int id = game::findOptionId(name);
        ASSERT_GE(id, 0) << name;
        const std::string category = game::getOptionDefinition(id)->category;
        EXPECT_TRUE(category != "Cheats" && category != "Reserved") << name;
    }
    EXPECT_EQ(notFound, game::OPTION_COUNT - 7 - 35);
}

TEST_F(GameOptionManagerTest, SavedFileHoldsExactlyTheSavedOptionsInByteOrder)
{
    const std::string saved = saveDefaults();
    const std::string beginning = optiontest::withTextLineEnds(
        "Camera\n{\n   camera_final_damper_enabled = 1\n   camera_final_damper_k = 10.000000\n");
    EXPECT_EQ(saved.substr(0, beginning.size()), beginning);
    EXPECT_EQ(saved.substr(saved.size() - 2 * optiontest::textLineEnd().size()),
              optiontest::textLineEnd() + optiontest::textLineEnd()); // "}" line, then an empty line
    EXPECT_NE(saved.find(optiontest::withTextLineEnds("\n   texture_detail_level = 50\n")),
              std::string::npos);

    // Read it back and check groups, keys, order and the float format.
    tarnwick::editor::Parser parser(false, false);
    parser.readBuffer(saved.data(), saved.size());
    const tarnwick::editor::ParserGroup& root = parser.getRootGroup();
    EXPECT_EQ(root.getValueCount(), 0);
    EXPECT_EQ(root.getLineCount(), 0);
    std::vector<std::string> categories;
    int keys = 0;
    const std::regex sixDecimals("-?[0-9]+\\.[0-9]{6}");
    for (int g = 0; g < root.getSubGroupCount(); ++g) {
        const std::string category(root.getSubGroupName(g));
        categories.push_back(category);
        const tarnwick::editor::ParserGroup& group = root.getSubGroup(g);
        for (int k = 0; k < group.getValueCount(); ++k) {
            const std::string key(group.getValueKey(k));
            const int id = game::findOptionId(key);
            ASSERT_GE(id, 0) << key;
            const game::OptionDefinition& row = *game::getOptionDefinition(id);
            EXPECT_EQ(category, row.category);
            EXPECT_EQ(std::string(row.typeCode).back(), '+') << key;
            if (row.typeCode[0] == 'f') {
                EXPECT_TRUE(std::regex_match(group.getValue(key), sixDecimals)) << key;
            }
            ++keys;
        }
    }
    EXPECT_EQ(keys, 177);
    const std::vector<std::string> expectedCategories = {
        "Camera", "Controllers", "Debug",   "Display", "Effects", "GUI",   "Game",  "Graphics",
        "Locale", "Net",         "Physics", "Players", "Reserved", "Sounds", "Video"};
    EXPECT_EQ(categories, expectedCategories);

    // Keys are written in byte order within each group.
    std::vector<std::string> cameraKeys;
    const tarnwick::editor::ParserGroup& camera = root.getSubGroup("Camera");
    for (int k = 0; k < camera.getValueCount(); ++k)
        cameraKeys.emplace_back(camera.getValueKey(k));
    EXPECT_TRUE(std::is_sorted(cameraKeys.begin(), cameraKeys.end()));
    EXPECT_NE(saved.find(optiontest::withTextLineEnds("   camera_rotation_auto_fade_start = 0.000000\n")),
              std::string::npos);
}

TEST_F(GameOptionManagerTest, LoadSaveLoadSaveGivesTheSameBytes)
{
    writeFile(kDefaultsFile, graphics("texture_detail_level = 100") + "Net\n{\nnet_player_name = Ann Lee\n}\n");
    const std::string first = saveDefaults();
    destroyOptions(); // saves once more, with the same values
    EXPECT_EQ(readFile(kUserFile), first);

    GameOptionManager& manager = loadOptions(); // now reads its own file back
    EXPECT_EQ(intOption("texture_detail_level"), 100);
    EXPECT_STREQ(manager.getOption("net_player_name")->getString(), "Ann Lee");
    manager.save();
    EXPECT_EQ(readFile(kUserFile), first);
    EXPECT_EQ(filesBesideTheOptionFile(), std::vector<std::string>{});
}

TEST_F(GameOptionManagerTest, SavingUnchangedValuesLeavesTheFileAlone)
{
    const std::string first = saveDefaults();
    GameOptionManager& manager = loadOptions(); // reads its own file back
    replacements = 0;
    GameOptionManager::setFileReplacer(&countingReplace);
    EXPECT_TRUE(manager.save());
    EXPECT_EQ(replacements, 0);
    EXPECT_EQ(readFile(kUserFile), first);

    manager.getOption("screen_width")->setInt(1280);
    EXPECT_TRUE(manager.save());
    EXPECT_EQ(replacements, 1);
    // The same values in a file with other line ends are rewritten.
    const std::string saved = readFile(kUserFile);
    std::string other;
    for (const char c : saved)
        other += c == '\n' ? std::string("\n\n") : std::string(1, c);
    writeFile(kUserFile, other);
    EXPECT_TRUE(manager.save());
    EXPECT_EQ(replacements, 2);
    EXPECT_EQ(readFile(kUserFile), saved);
    GameOptionManager::setFileReplacer(nullptr);
    EXPECT_EQ(filesBesideTheOptionFile(), std::vector<std::string>{});
}

TEST_F(GameOptionManagerTest, SaveRemovesOnlyItsOwnTemporaryFilesOlderThanAMinute)
{
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2);
    const std::vector<std::string> stale = {"options.txt.0123456789abcdef.tmp", "options.txt.fedcba9876543210.tmp",
                                            "~0123456789", "~abcdef0123"};
    const std::vector<std::string> kept = {
        "options.txt.00000000000000aa.tmp", // young: another launcher may be writing it
        "~012345678",                       // not our pattern (one digit short of "options.txt")
        "~0123456789a",                     // not our pattern (one digit more)
        "~012345678G",                      // not our pattern (no hex digit)
        "~options.txt",                     // not our pattern
        "options.txt.0123456789abcdeg.tmp", // not our pattern (no hex digit)
        "options.txt.0123.tmp",              // not our pattern (too short)
        "options.txt.tmp",                   // not our pattern
        "other.txt.0123456789abcdef.tmp",    // another file's
        "notes.tmp",
    };
    for (const std::string& name : stale) {
        writeFile("config/" + name, "old");
        std::filesystem::last_write_time("config/" + name, old);
    }
    for (const std::string& name : kept) {
        writeFile("config/" + name, "kept");
        if (name != kept[0])
            std::filesystem::last_write_time("config/" + name, old);
    }
    loadOptions().getOption("screen_width")->setInt(1280);
    EXPECT_TRUE(GameOptionManager::getInstance().save());
    std::vector<std::string> left = filesBesideTheOptionFile();
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    for (const std::string& name : kept)
        EXPECT_EQ(readFile("config/" + name), "kept") << name;
}

std::string replacedFrom;
bool recordingReplace(const std::string& source, const std::string& target)
{
    replacedFrom = source;
    return game::replaceFile(source, target);
}

// The temporary copy is named "~" and hex digits beside the file, no longer than "options.txt",
// so that it fits wherever the file's own path does.
TEST_F(GameOptionManagerTest, TheTemporaryCopyIsNoLongerThanTheFileName)
{
    GameOptionManager& manager = loadOptions();
    manager.getOption("screen_width")->setInt(1280);
    GameOptionManager::setFileReplacer(&recordingReplace);
    EXPECT_TRUE(manager.save());
    GameOptionManager::setFileReplacer(nullptr);
    const std::filesystem::path temporary(replacedFrom);
    EXPECT_EQ(temporary.parent_path(), std::filesystem::path(manager.getLoadFolder()) / "config");
    EXPECT_TRUE(std::regex_match(temporary.filename().string(), std::regex("~[0-9a-f]{10}")))
        << temporary.filename().string();
    EXPECT_EQ(filesBesideTheOptionFile(), std::vector<std::string>{});
}

// A text file larger than 64 MiB reads as missing (here the player's file, whose value would
// otherwise be read before the megabytes of zeros behind it).
TEST_F(GameOptionManagerTest, OptionFileLargerThan64MiBReadsAsMissing)
{
    writeFile(kUserFile, "Display\n{\n   screen_width = 1234\n}\n");
    std::filesystem::resize_file(kUserFile, (std::uintmax_t(64) << 20) + 1);
    loadOptions();
    EXPECT_EQ(intOption("screen_width"), 800);
    EXPECT_EQ(log.count("ERROR: limitTextFileSize - Text file larger than 64 MiB, read as missing: config/options.txt"), 1);
    destroyOptions();
}

// A player's file that could not be read is not lost to the save that follows: the first save
// keeps it beside as "options.txt.unread" (replacing an older one), byte for byte.
TEST_F(GameOptionManagerTest, UnreadOptionFileIsKeptBesideBeforeTheFirstSave)
{
    // Its content: these bytes, then zeros (sparse) up to one byte over the limit.
    const std::string head = "Display\n{\n   screen_width = 1234\n}\n";
    const std::uintmax_t size = (std::uintmax_t(64) << 20) + 1;
    const auto holdsTheUnreadContent = [&](const char* path) {
        std::ifstream in(path, std::ios::binary);
        std::string start(head.size(), '\0');
        in.read(&start[0], static_cast<std::streamsize>(start.size()));
        std::string rest(4096, 'x');
        in.read(&rest[0], static_cast<std::streamsize>(rest.size()));
        return std::filesystem::file_size(path) == size && start == head && rest == std::string(4096, '\0');
    };
    writeFile(kUserFile, head);
    std::filesystem::resize_file(kUserFile, size);
    writeFile("config/options.txt.unread", "an older unread file");
    GameOptionManager& manager = loadOptions();
    EXPECT_TRUE(holdsTheUnreadContent(kUserFile)) << "loading changes nothing";

    manager.getOption("screen_width")->setInt(1280);
    EXPECT_TRUE(manager.save());
    EXPECT_TRUE(holdsTheUnreadContent("config/options.txt.unread")) << "kept with its content";
    EXPECT_NE(readFile(kUserFile).find("screen_width = 1280"), std::string::npos);
    EXPECT_EQ(log.count("WARNING: GameOptionManager::save - The option file could not be read when the options "
                        "were loaded; it is kept as " +
                        tarnwick::filesystem::joinPath(manager.getLoadFolder(), "config/options.txt") + ".unread"),
              1);

    // Later saves replace only the new file.
    writeFile("config/options.txt.unread", "kept");
    manager.getOption("screen_width")->setInt(1600);
    EXPECT_TRUE(manager.save());
    destroyOptions();
    EXPECT_EQ(readFile("config/options.txt.unread"), "kept");
    EXPECT_NE(readFile(kUserFile).find("screen_width = 1600"), std::string::npos);
}

TEST_F(GameOptionManagerTest, DestroyingALoadedManagerSavesItsValues)
{
    std::filesystem::create_directory("config");
    GameOptionManager::getInstance();
    GameOptionManager::destroyInstance(); // never loaded: writes nothing
    EXPECT_FALSE(fileExists(kUserFile));

    loadOptions().getOption("screen_width")->setInt(1280);
    GameOptionManager::destroyInstance();
    EXPECT_NE(readFile(kUserFile).find("screen_width = 1280"), std::string::npos);
}

TEST_F(GameOptionManagerTest, ManagerAliveAtProcessExitSavesItsValues)
{
    // A folder with a fixed name, so that the child process finds it however it is started.
    const std::filesystem::path gameDir =
        std::filesystem::temp_directory_path() / "launcher-options-exit-save";
    std::filesystem::remove_all(gameDir);
    std::filesystem::create_directories(gameDir / "config");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::filesystem::current_path(gameDir);
            loadOptions().getOption("screen_width")->setInt(1234);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    const std::string saved = readFile(gameDir / "config/options.txt");
    std::filesystem::remove_all(gameDir);
    EXPECT_NE(saved.find("screen_width = 1234"), std::string::npos);
}

// The options belong to the folder they were loaded in (a mod's folder, say): every save writes
// that folder's file, also when another directory is current by then, and never the other one.
TEST_F(GameOptionManagerTest, SavesWriteTheFolderTheOptionsWereLoadedInWhateverIsCurrent)
{
    const std::filesystem::path base = std::filesystem::current_path();
    const std::filesystem::path mod = base / "mods" / "night";
    const std::string baseFile = "Display\n{\n   screen_width = 1024\n}\n";
    writeFile(kUserFile, baseFile);
    std::filesystem::create_directories(mod);
    std::filesystem::current_path(mod);
    GameOptionManager& manager = loadOptions();
    EXPECT_EQ(manager.getLoadFolder(), mod.string());
    EXPECT_EQ(intOption("screen_width"), 800); // the mod has no file of its own yet

    std::filesystem::current_path(base);
    manager.getOption("screen_width")->setInt(1280);
    EXPECT_TRUE(manager.save());
    EXPECT_NE(readFile(mod / kUserFile).find("screen_width = 1280"), std::string::npos);
    manager.getOption("screen_width")->setInt(1600);
    destroyOptions(); // the save at destruction
    EXPECT_NE(readFile(mod / kUserFile).find("screen_width = 1600"), std::string::npos);
    EXPECT_EQ(readFile(kUserFile), baseFile);

    // The save at process exit, after a return to the base directory.
    const std::filesystem::path gameDir = std::filesystem::temp_directory_path() / "launcher-options-exit-save-mod";
    std::filesystem::remove_all(gameDir);
    std::filesystem::create_directories(gameDir / "mods" / "night");
    writeFile(gameDir / kUserFile, baseFile);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::filesystem::current_path(gameDir / "mods" / "night");
            loadOptions().getOption("screen_width")->setInt(1234);
            std::filesystem::current_path(gameDir);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    const std::string modSaved = readFile(gameDir / "mods" / "night" / kUserFile);
    const std::string baseSaved = readFile(gameDir / kUserFile);
    std::filesystem::remove_all(gameDir);
    EXPECT_NE(modSaved.find("screen_width = 1234"), std::string::npos);
    EXPECT_EQ(baseSaved, baseFile);
}

// A choice that belongs to every folder (the languages) reaches another folder's option file:
// only those keys change there, every other value, group and free line stays.
TEST_F(GameOptionManagerTest, SaveOptionsIntoChangesOnlyTheGivenKeysOfAnotherFolder)
{
    const std::vector<int> languages = {71, 72, 73};
    const auto baseFile = [](const char* menu, const char* speech, const char* subtitle) {
        return optiontest::withTextLineEnds(std::string("Display\n{\n   screen_width = 1024\n}\n\n") +
                                            "Locale\n{\n   menu_language = " + menu + "\n   speech_language = " +
                                            speech + "\n   subtitle_language = " + subtitle + "\n}\n\n" +
                                            "Mine\n{\n   own_key = kept\n}\n\na free line\n\n");
    };
    std::filesystem::create_directories("mods/night");
    writeFile("base/config/options.txt", baseFile("0", "0", "0"));
    std::filesystem::current_path("mods/night");
    GameOptionManager& manager = loadOptions();
    manager.getOption("menu_language")->setInt(2);
    manager.getOption("speech_language")->setInt(3);
    manager.getOption("subtitle_language")->setInt(1);
    manager.getOption("screen_width")->setInt(640); // not asked for: stays in the mod's file only

    EXPECT_TRUE(manager.saveOptionsInto("../../base", languages));
    EXPECT_EQ(readFile("../../base/config/options.txt"), baseFile("2", "3", "1"));

    // A folder without an option file (nor a "config" folder) gets one with these values only.
    std::filesystem::create_directories("../../fresh");
    EXPECT_TRUE(manager.saveOptionsInto("../../fresh", languages));
    EXPECT_EQ(readFile("../../fresh/config/options.txt"),
              optiontest::withTextLineEnds(
                  "Locale\n{\n   menu_language = 2\n   speech_language = 3\n   subtitle_language = 1\n}\n\n"));

    // A file that cannot be read whole is not replaced by the few values.
    writeFile("../../big/config/options.txt", "Display\n{\n   screen_width = 1234\n}\n");
    const std::uintmax_t bigSize = (std::uintmax_t(64) << 20) + 1;
    std::filesystem::resize_file("../../big/config/options.txt", bigSize);
    EXPECT_FALSE(manager.saveOptionsInto("../../big", languages));
    EXPECT_EQ(std::filesystem::file_size("../../big/config/options.txt"), bigSize);
    EXPECT_EQ(log.count("ERROR: GameOptionManager::saveOptionsInto - The option file cannot be read, it is "
                        "left as it is: ../../big/config/options.txt"),
              1);
    std::filesystem::remove_all("../../big");
    std::filesystem::current_path(dir.path());
}

TEST_F(GameOptionManagerTest, SaveMakesAMissingConfigFolderUnlessAFileIsInTheWay)
{
    GameOptionManager& manager = loadOptions();
    manager.getOption("screen_width")->setInt(1280);
    EXPECT_TRUE(manager.save());
    EXPECT_NE(readFile(kUserFile).find("screen_width = 1280"), std::string::npos);

    // A file named "config" is in the way: nothing can be written, and the file stays.
    std::filesystem::remove_all("config");
    writeFile("config", "not a folder");
    EXPECT_FALSE(manager.save());
    EXPECT_EQ(readFile("config"), "not a folder");
    EXPECT_EQ(log.count("WARNING: GameOptionManager::save - Could not make the folder of the option file."), 1);

    // One level only: a folder whose parent is missing is not made.
    EXPECT_FALSE(game::makeParentFolder("missing/config/options.txt"));
    EXPECT_FALSE(fileExists("missing"));
    EXPECT_TRUE(game::makeParentFolder("options.txt"));
}

bool failingReplace(const std::string&, const std::string&) { return false; }

TEST_F(GameOptionManagerTest, FailedReplaceKeepsThePreviousFile)
{
    const std::string previous = "Display\n{\n   screen_width = 1024\n}\n";
    writeFile(kUserFile, previous);
    GameOptionManager& manager = loadOptions();
    EXPECT_EQ(intOption("screen_width"), 1024);
    manager.getOption("screen_width")->setInt(640);

    GameOptionManager::setFileReplacer(&failingReplace);
    manager.save();
    EXPECT_EQ(readFile(kUserFile), previous);
    EXPECT_EQ(filesBesideTheOptionFile(), std::vector<std::string>{});
    EXPECT_EQ(log.count("WARNING: GameOptionManager::save - Could not write the option file, the previous one is kept."), 1);

    GameOptionManager::setFileReplacer(nullptr); // the real replacement again
    manager.save();
    EXPECT_NE(readFile(kUserFile).find("screen_width = 640"), std::string::npos);
}

TEST_F(GameOptionManagerTest, ReplacingADirectoryFailsAndLeavesIt)
{
    writeFile("config/options.txt/keep.txt", "kept");
    loadOptions().save();
    EXPECT_EQ(readFile("config/options.txt/keep.txt"), "kept");
    EXPECT_EQ(filesBesideTheOptionFile(), std::vector<std::string>{});
}

TEST_F(GameOptionManagerTest, ApplyValuesSetsOptionsInListOrder)
{
    writeFile(kLockedFile, graphics("texture_detail_level = 50"));
    GameOptionManager& manager = loadOptions();
    manager.applyValues({{"screen_width", "1024"},
                         {"no_such_option", "5"},
                         {"gamma", "1.5"},
                         {"windowed", "1"},
                         {"sound_speaker_type", "surround"},
                         {"texture_detail_level", "100"},
                         {"screen_height", "tall"},
                         {"screen_width", "640"}});
    EXPECT_EQ(intOption("screen_width"), 640);
    EXPECT_EQ(manager.getOption("gamma")->getFloat(), 1.5f);
    EXPECT_TRUE(manager.getOption("windowed")->getBoolean());
    EXPECT_STREQ(manager.getOption("sound_speaker_type")->getString(), "surround");
    EXPECT_EQ(intOption("texture_detail_level"), 50);
    EXPECT_EQ(log.count(kReadOnlyWarning), 1);
    EXPECT_EQ(intOption("screen_height"), 0); // a text that does not convert gives 0
    EXPECT_EQ(log.count("WARNING: convertFromString - Conversion failed, using default value."), 1);
}

TEST_F(GameOptionManagerTest, ValuesMatchComparesByTypeWithFloatTolerance)
{
    GameOptionManager& manager = loadOptions();
    struct Case {
        OptionValueList list;
        bool matches;
    };
    const Case cases[] = {
        {{}, true},
        {{{"no_such_option", "1"}}, false},
        {{{"gamma", "1.0"}}, true},
        {{{"gamma", "1.000005"}}, true},
        {{{"gamma", "1.0001"}}, false},
        {{{"screen_width", "800"}, {"screen_height", "600"}, {"windowed", "0"}}, true},
        {{{"screen_width", "800"}, {"screen_height", "601"}}, false},
        {{{"screen_width", "800"}, {"no_such_option", "1"}}, false},
        {{{"sound_speaker_type", "stereo"}}, true},
        {{{"sound_speaker_type", "Stereo"}}, false},
        {{{"2nd_player_keybinds", ""}}, true},
    };
    for (const Case& c : cases) {
        std::string names;
        for (const auto& entry : c.list)
            names += entry.first + "=" + entry.second + " ";
        EXPECT_EQ(manager.valuesMatch(c.list), c.matches) << names;
    }

    // The tolerance is the double 0.00001: a float difference of 0.00001f (9.99999975e-06,
    // just below it) still matches, the next float above it does not.
    manager.applyValues({{"gamma", "0.00001"}});
    EXPECT_TRUE(manager.valuesMatch({{"gamma", "0"}}));
    manager.applyValues({{"gamma", "0.0000100000006"}});
    EXPECT_GT(manager.getOption("gamma")->getFloat(), 0.00001);
    EXPECT_FALSE(manager.valuesMatch({{"gamma", "0"}}));

    manager.getOption("windowed")->setReadOnly();
    manager.applyValues({{"windowed", "1"}});
    EXPECT_TRUE(manager.valuesMatch({{"windowed", "0"}}));
}

} // namespace
