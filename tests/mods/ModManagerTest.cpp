// Installed mods and the active mod: discovery and numbering by display name, the active-mod
// file, entering the mod's folder (and refusing names that would lead elsewhere), and writing
// the next start's choice.
#include "mods/ModManager.h"

#include "filesystem/FileList.h"
#include "filesystem/StandardPackage.h"
#include "support/Logger.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

using game::ModManager;
using testsupport::writeFile;
namespace stdfs = std::filesystem;

namespace {

// A game directory "game" inside the scratch folder, which is the working directory while
// the test runs, so that the scratch folder itself lies outside the base directory.
struct ModManagerTest : ::testing::Test {
    testsupport::ScratchDir scratch;
    stdfs::path game;

    ModManagerTest() : game(scratch.path() / "game")
    {
        stdfs::create_directories(game);
        stdfs::current_path(game);
    }

    static bool isCurrentDirectory(const stdfs::path& folder)
    {
        std::error_code error;
        return stdfs::equivalent(stdfs::current_path(), folder, error);
    }

    // The mods of the main layout: display names My Mod, Shared (twice), Zeta and alpha, and
    // folders that are no mods or are never scanned.
    static void writeLayout()
    {
        writeFile("mods/MyMod/description.txt", "My Mod\nsecond line\n");
        writeFile("mods/MyMod/sub/description.txt", "Nested\n");
        writeFile("mods/zeta/description.txt", "// comment\nversion = 2\nZeta\n");
        writeFile("mods/alpha/description.txt", "alpha");
        writeFile("mods/first/description.txt", "Shared\n");
        writeFile("mods/second/description.txt", "Shared\n");
        writeFile("mods/titled/description.txt", "title = Something\n");
        writeFile("mods/empty/description.txt", "");
        stdfs::create_directories("mods/nodescription");
        writeFile("mods/dev/description.txt", "Dev\n");
        writeFile("mods/CVS/description.txt", "Cvs\n");
        writeFile("mods/.svn/description.txt", "Svn\n");
        writeFile("mods/readme.txt", "Readme\n");
    }
};

} // namespace

TEST_F(ModManagerTest, ModsAreNumberedByDisplayNameInByteOrder)
{
    writeLayout();
    writeFile("mods/active.txt", "mymod");
    ModManager mods;

    ASSERT_EQ(mods.getModCount(), 5);
    // "My Mod" < "Shared" < "Zeta" < "alpha": upper case sorts before lower case. The two
    // "Shared" mods each keep their own folder, ordered by folder name.
    const char* folders[] = {"mymod", "first", "second", "zeta", "alpha"};
    const char* names[] = {"My Mod", "Shared", "Shared", "Zeta", "alpha"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(mods.getModFolderName(i), folders[i]) << i;
        EXPECT_EQ(mods.getModDisplayName(i), names[i]) << i;
    }
    EXPECT_EQ(mods.getModFolderName(-1), "");
    EXPECT_EQ(mods.getModFolderName(5), "");
    EXPECT_EQ(mods.getModDisplayName(5), "");

    // Either folder of a shared display name can be the active one.
    for (const auto& [folder, index] : {std::pair<const char*, int>{"first", 1}, {"second", 2}}) {
        writeFile("mods/active.txt", folder);
        ModManager chosen;
        EXPECT_EQ(chosen.getActiveModIndex(), index) << folder;
        chosen.setActiveMod(index);
        ModManager again;
        EXPECT_EQ(again.getActiveModName(), folder);
        EXPECT_EQ(again.getActiveModIndex(), index);
    }
    writeFile("mods/active.txt", "mymod");

    EXPECT_EQ(mods.getActiveModIndex(), 0);
    EXPECT_EQ(mods.getActiveModName(), "mymod");
    EXPECT_TRUE(isCurrentDirectory(stdfs::path(mods.getBaseDirectory())));
}

TEST_F(ModManagerTest, EnteringTheActiveModAndReturningMovesTheWorkingDirectory)
{
    writeLayout();
    // The scan lower-cases folder names, so an active name in another case matches no mod;
    // its folder is still entered, as the file system ignores letter case on Windows.
    for (const char* active : {"mymod", "MyMod"}) {
        stdfs::current_path(game);
        writeFile("mods/active.txt", active);
        ModManager mods;
        EXPECT_EQ(mods.getActiveModIndex(), std::string(active) == "mymod" ? 0 : -1) << active;

        mods.enterActiveModFolder();
        EXPECT_TRUE(isCurrentDirectory(game / "mods" / "MyMod")) << active;
        EXPECT_EQ(mods.getActiveModName(), active);

        mods.returnToBaseDirectory();
        EXPECT_TRUE(isCurrentDirectory(game)) << active;
    }
}

TEST_F(ModManagerTest, ActiveFileWithoutFreeLineMeansNoActiveMod)
{
    writeLayout();
    for (const char* content : {"", "name = mymod\n", "// mymod\n"}) {
        writeFile("mods/active.txt", content);
        ModManager mods;
        EXPECT_EQ(mods.getActiveModIndex(), -1) << content;
        EXPECT_EQ(mods.getActiveModName(), "") << content;
        mods.enterActiveModFolder();
        EXPECT_TRUE(isCurrentDirectory(game)) << content;
    }
    stdfs::remove("mods/active.txt");
    ModManager mods;
    EXPECT_EQ(mods.getActiveModIndex(), -1);
    EXPECT_EQ(mods.getModCount(), 5);
}

TEST_F(ModManagerTest, ActiveNameOfNoFolderIsKeptUntilEnteringFails)
{
    writeLayout();
    writeFile("mods/active.txt", "gone\n");
    ModManager mods;
    EXPECT_EQ(mods.getActiveModIndex(), -1);
    EXPECT_EQ(mods.getActiveModName(), "gone");

    mods.enterActiveModFolder();
    EXPECT_EQ(mods.getActiveModName(), "");
    EXPECT_EQ(mods.getActiveModIndex(), -1);
    EXPECT_TRUE(isCurrentDirectory(game));
}

TEST_F(ModManagerTest, ActiveNameThatIsNoPlainFolderNameNeverLeavesTheModsFolder)
{
    writeLayout();
    // Folders that a name taken as a path would reach.
    stdfs::create_directories(scratch.path() / "somewhere");
    stdfs::create_directories(game / "mods" / "MyMod" / "sub");
    for (const char* active : {"..\\..\\somewhere", "../../somewhere", "..", ".", "MyMod/sub",
                               "MyMod\\sub", "C:", "mymod:stream"}) {
        stdfs::current_path(game);
        writeFile("mods/active.txt", active);
        ModManager mods;
        EXPECT_EQ(mods.getActiveModName(), active);

        mods.enterActiveModFolder();
        EXPECT_TRUE(isCurrentDirectory(game)) << active << " led to " << stdfs::current_path();
        EXPECT_EQ(mods.getActiveModName(), "") << active;
        EXPECT_EQ(mods.getActiveModIndex(), -1) << active;
    }
}

// A NUL cuts the path short (".", then "mods" itself), and Windows drops trailing dots and
// spaces ("..." and ".. ." also name "mods"). Where the file system keeps such names, the
// folders exist, so only the name rule can refuse them.
TEST_F(ModManagerTest, ActiveNameWithControlCharacterOrTrailingDotNeverEntersAFolder)
{
    writeLayout();
    const std::string names[] = {std::string(".\0more", 6), std::string("MyMod\0x", 7), "...", ".. .",
                                 "MyMod.", "My\x01Mod", "My\x7fMod", "My\tMod"};
    for (const std::string& name : names) {
        std::error_code error;
        stdfs::create_directories(game / "mods" / stdfs::path(name.c_str()), error);
        stdfs::current_path(game);
        writeFile("mods/active.txt", name);
        ModManager mods;
        EXPECT_EQ(mods.getActiveModName(), name);

        mods.enterActiveModFolder();
        EXPECT_TRUE(isCurrentDirectory(game)) << name << " led to " << stdfs::current_path();
        EXPECT_EQ(mods.getActiveModName(), "") << name;
        EXPECT_EQ(mods.getActiveModIndex(), -1) << name;
    }
    // A name with inner dots and spaces is plain.
    writeFile("mods/v1.2 final/description.txt", "Final\n");
    writeFile("mods/active.txt", "v1.2 final");
    ModManager mods;
    mods.enterActiveModFolder();
    EXPECT_EQ(mods.getActiveModName(), "v1.2 final");
    EXPECT_TRUE(isCurrentDirectory(game / "mods" / "v1.2 final")) << stdfs::current_path();
}

TEST_F(ModManagerTest, SetActiveModWritesTheFolderUnderTheBaseDirectoryForTheNextStart)
{
    writeLayout();
    writeFile("mods/active.txt", "mymod");
    ModManager mods;
    mods.enterActiveModFolder();
    ASSERT_TRUE(isCurrentDirectory(game / "mods" / "MyMod"));

    mods.setActiveMod(3);
    EXPECT_EQ(testsupport::readFile(game / "mods" / "active.txt"), "zeta");
    EXPECT_FALSE(testsupport::fileExists(game / "mods" / "MyMod" / "mods"));
    EXPECT_EQ(mods.getActiveModIndex(), 0);
    EXPECT_EQ(mods.getActiveModName(), "mymod");

    for (int index : {-1, 5}) {
        writeFile(game / "mods" / "active.txt", "zeta");
        mods.setActiveMod(index);
        EXPECT_TRUE(testsupport::fileExists(game / "mods" / "active.txt")) << index;
        EXPECT_EQ(testsupport::readFile(game / "mods" / "active.txt"), "") << index;
        EXPECT_EQ(mods.getActiveModIndex(), 0);
    }

    stdfs::current_path(game);
    ModManager next;
    EXPECT_EQ(next.getActiveModIndex(), -1);
}

// The folder of an active mod that cannot be entered is logged and kept for the launcher to
// show; a folder entered leaves nothing to show.
TEST_F(ModManagerTest, AnActiveModFolderThatCannotBeEnteredIsLoggedAndNamed)
{
    writeLayout();
    const stdfs::path logFile = scratch.path() / "mods.log";
    util::Logger::createInstance(logFile.string().c_str());
    util::Logger::getInstance().setLogLevel(1);
    for (const char* active : {"gone", "..", "mymod"}) {
        stdfs::current_path(game);
        writeFile("mods/active.txt", active);
        ModManager mods;
        mods.enterActiveModFolder();
        const bool entered = std::string(active) == "mymod";
        const std::string folder = entered ? std::string() : (game / "mods" / active).string();
        EXPECT_EQ(mods.getFolderNotEntered(), folder) << active;
        EXPECT_EQ(testsupport::readFile(logFile).find("ERROR: ModManager::enterActiveModFolder - The folder of the "
                                                      "active mod cannot be entered, the mod is not used: " + folder + "\r\n") !=
                      std::string::npos,
                  !entered)
            << active;
    }
    util::Logger::destroyInstance();
}

// The choice is written in one step: no temporary file stays beside it.
TEST_F(ModManagerTest, SetActiveModLeavesOnlyTheActiveFile)
{
    writeLayout();
    ModManager mods;
    for (int index : {0, 3, -1, 3}) {
        mods.setActiveMod(index);
        EXPECT_EQ(testsupport::readFile(game / "mods" / "active.txt"), mods.getModFolderName(index)) << index;
    }
    for (const auto& entry : stdfs::directory_iterator(game / "mods"))
        EXPECT_NE(entry.path().filename().string()[0], '~') << entry.path();
}

TEST_F(ModManagerTest, NoModsFolderMeansNoMods)
{
    ModManager mods;
    EXPECT_EQ(mods.getModCount(), 0);
    EXPECT_EQ(mods.getActiveModIndex(), -1);
    mods.enterActiveModFolder();
    EXPECT_TRUE(isCurrentDirectory(game));
}

TEST_F(ModManagerTest, WorkingDirectoryLongerThan1023BytesLeavesNoMods)
{
    // The Windows current directory is limited to 260 characters, so it never reaches this
    // length there (and Wine misbehaves when asked to).
    if (stdfs::path::preferred_separator == '\\')
        GTEST_SKIP() << "the working directory cannot be this long on Windows";
    stdfs::path deep = game;
    while (deep.string().size() <= 1100)
        deep /= std::string(100, 'd');
    std::error_code error;
    stdfs::create_directories(deep, error);
    stdfs::current_path(deep, error);
    if (error || stdfs::current_path().string().size() <= 1023)
        GTEST_SKIP() << "the platform cannot work in a folder this deep";
    writeFile("mods/one/description.txt", "One\n");
    writeFile("mods/active.txt", "one");

    ModManager mods;
    EXPECT_EQ(mods.getModCount(), 0);
    EXPECT_EQ(mods.getActiveModIndex(), -1);
    EXPECT_EQ(mods.getActiveModName(), "");
    EXPECT_EQ(mods.getBaseDirectory(), "");
    mods.enterActiveModFolder();
    mods.setActiveMod(-1);
    EXPECT_EQ(testsupport::readFile("mods/active.txt"), "one");
    EXPECT_TRUE(isCurrentDirectory(deep));
}

TEST_F(ModManagerTest, ProcessWideManagerCanBeReinitialisedInAnotherDirectory)
{
    writeLayout();
    writeFile("mods/active.txt", "zeta");
    ModManager& mods = game::getModManager();
    mods.reinitialize();
    EXPECT_EQ(mods.getModCount(), 5);
    EXPECT_EQ(mods.getActiveModIndex(), 3);
    EXPECT_TRUE(isCurrentDirectory(stdfs::path(mods.getBaseDirectory())));

    stdfs::current_path(scratch.path());
    mods.reinitialize();
    EXPECT_EQ(mods.getModCount(), 0);
    EXPECT_EQ(mods.getActiveModIndex(), -1);
}

// Matching the listed folders with their spellings on disk costs name comparisons in
// proportion to F log F, not F squared: four times the folders, about five times the work.
TEST_F(ModManagerTest, ScanWorkGrowsLinearlyWithTheFolders)
{
    const auto scanComparisons = [](int folders) {
        stdfs::remove_all("mods");
        for (int i = 0; i < folders; ++i)
            stdfs::create_directories("mods/Folder" + std::to_string(100000 + i));
        ModManager mods;
        EXPECT_EQ(mods.getModCount(), 0);
        return mods.getScanWork().nameComparisons;
    };
    const std::uint64_t small = scanComparisons(300);
    const std::uint64_t large = scanComparisons(1200);
    EXPECT_GT(small, 0u);
    EXPECT_LT(large, 7 * small);
}

// A description is read only as far as its first free line needs, at most 64 KiB of it: a huge
// description costs a few KiB, and a first free line further in gives no mod. A line at the
// end of a piece read is taken only when what follows cannot make it a group's header.
TEST_F(ModManagerTest, DescriptionsAreReadOnlyAsFarAsTheFirstFreeLine)
{
    writeFile("mods/huge/description.txt", "Bravo\nversion = 1\n");
    stdfs::resize_file("mods/huge/description.txt", std::uintmax_t(8) << 20); // zeros: whitespace

    std::string comments;
    while (comments.size() < 4096 - 7)
        comments += "// pad\n";
    comments.resize(4096 - 7 - 1);
    comments += "\n";
    ASSERT_EQ(comments.size() + 7, 4096u);
    writeFile("mods/boundary/description.txt", comments + "Header\n{\nk = 1\n}\nAlpha\n");

    std::string far;
    while (far.size() < 70 * 1024)
        far += "// a long preamble before the name\n";
    writeFile("mods/far/description.txt", far + "Charlie\n");
    writeFile("mods/short/description.txt", "Delta");

    ModManager mods;
    ASSERT_EQ(mods.getModCount(), 3);
    EXPECT_EQ(mods.getModFolderName(0), "boundary"); // Alpha
    EXPECT_EQ(mods.getModFolderName(1), "huge");     // Bravo
    EXPECT_EQ(mods.getModFolderName(2), "short");    // Delta
    // huge: its first 4 KiB; boundary: all of its 4,112 bytes; far: 64 KiB; short: 5 bytes.
    EXPECT_EQ(mods.getScanWork().descriptionBytes, 4096u + 4112u + 65536u + 5u);

    // Tools get the same answer for one description.
    std::string name;
    EXPECT_TRUE(ModManager::readDisplayName("mods/boundary/description.txt", name));
    EXPECT_EQ(name, "Alpha");
    EXPECT_FALSE(ModManager::readDisplayName("mods/far/description.txt", name));
}
