// Installed mods and the active mod: discovery and numbering by display name, the active-mod
// file, entering the mod's folder (and refusing names that would lead elsewhere), and writing
// the next start's choice.
#include "mods/ModManager.h"

#include "mods/MisplacedMods.h"

#include "filesystem/FileList.h"
#include "filesystem/StandardPackage.h"
#include "support/Logger.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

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
    // The scan lower-cases folder names; an active name in another case is the same mod, as
    // the file system and the game ignore letter case on Windows.
    for (const char* active : {"mymod", "MyMod", "MYMOD"}) {
        stdfs::current_path(game);
        writeFile("mods/active.txt", active);
        ModManager mods;
        EXPECT_EQ(mods.getActiveModIndex(), 0) << active;
        EXPECT_EQ(mods.getModFolderName(0), "mymod");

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

// The folder of an active mod that cannot be entered is kept for the launcher to report; a
// folder entered leaves nothing to report.
TEST_F(ModManagerTest, AnActiveModFolderThatCannotBeEnteredIsNamed)
{
    writeLayout();
    for (const char* active : {"gone", "..", "mymod"}) {
        stdfs::current_path(game);
        writeFile("mods/active.txt", active);
        ModManager mods;
        mods.enterActiveModFolder();
        const bool entered = std::string(active) == "mymod";
        EXPECT_EQ(mods.getFolderNotEntered(), entered ? std::string() : (game / "mods" / active).string()) << active;
        EXPECT_EQ(mods.getActiveModName(), entered ? std::string("mymod") : std::string()) << active;
    }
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

// Mods installed the wrong way: one folder too deep, an archive not unpacked, a folder without
// a description. A folder whose description merely lacks a name, an archive of a mod that is
// unpacked beside it and loose files are none of them; nothing on disk changes.
TEST_F(ModManagerTest, MisplacedModsAreFoundOneLevelDeepInNameOrder)
{
    writeLayout();
    writeFile("mods/IronTrial-1.2/irontrial/description.txt", "Iron Trial\n");
    writeFile("mods/IronTrial-1.2/readme.txt", "unpack me");
    writeFile("mods/Pack/aaa/readme.txt", "no mod here");
    writeFile("mods/Pack/deep/er/description.txt", "Two levels down\n"); // never looked at
    writeFile("mods/longnight.zip", "PK");
    writeFile("mods/Night.7Z", "7z");
    writeFile("mods/old.RAR", "Rar!");
    writeFile("mods/zeta.zip", "PK"); // zeta is installed: the archive was unpacked
    writeFile("mods/notes.zip.txt", "text");
    stdfs::create_directories("mods/folder.zip"); // a folder, not an archive
    ModManager mods;

    using Kind = ModManager::MisplacedMod::Kind;
    std::vector<std::tuple<Kind, std::string, std::string>> found;
    for (const ModManager::MisplacedMod& entry : mods.getMisplacedMods())
        found.emplace_back(entry.kind, entry.entry, entry.inner);
    const std::vector<std::tuple<Kind, std::string, std::string>> expected{
        {Kind::noDescription, "empty", ""},
        {Kind::noDescription, "folder.zip", ""},
        {Kind::nested, "IronTrial-1.2", "irontrial"},
        {Kind::archive, "longnight.zip", ""},
        {Kind::archive, "Night.7Z", ""},
        {Kind::noDescription, "nodescription", ""},
        {Kind::archive, "old.RAR", ""},
        {Kind::noDescription, "Pack", ""},
    };
    EXPECT_EQ(found, expected);
    EXPECT_EQ(mods.getModCount(), 5);
    EXPECT_EQ(testsupport::readFile("mods/IronTrial-1.2/irontrial/description.txt"), "Iron Trial\n");
}

// A folder without a description costs one listing and at most eight description opens,
// however many sub-folders it has: a mod below the eighth is not looked for.
TEST_F(ModManagerTest, LookingForANestedModIsBoundedPerFolder)
{
    for (int i = 0; i < 200; ++i)
        stdfs::create_directories("mods/bundle/part" + std::to_string(100 + i));
    writeFile("mods/bundle/part107/description.txt", "Eighth\n");
    writeFile("mods/bundle/part150/description.txt", "Far in\n");
    {
        ModManager mods;
        ASSERT_EQ(mods.getMisplacedMods().size(), 1u);
        EXPECT_EQ(mods.getMisplacedMods()[0].inner, "part107");
        EXPECT_EQ(mods.getScanWork().fileOpens, 1u + 8u); // its own description, then eight
    }
    stdfs::remove("mods/bundle/part107/description.txt");
    ModManager mods;
    ASSERT_EQ(mods.getMisplacedMods().size(), 1u);
    EXPECT_EQ(mods.getMisplacedMods()[0].kind, ModManager::MisplacedMod::Kind::noDescription);
    EXPECT_EQ(mods.getScanWork().fileOpens, 1u + 8u);
}

TEST_F(ModManagerTest, TheLineAboutMisplacedModsNamesTheFirstAndCountsTheRest)
{
    using Kind = ModManager::MisplacedMod::Kind;
    const ModManager::MisplacedMod zip{Kind::archive, "irontrial.zip", ""};
    const ModManager::MisplacedMod nested{Kind::nested, "IronTrial-1.2", "irontrial"};
    const ModManager::MisplacedMod bare{Kind::noDescription, "notes", ""};
    const auto english = [](const game::MisplacedModsText& text) { return std::string(text.english); };
    const struct {
        std::vector<ModManager::MisplacedMod> entries;
        const char* line;
    } cases[] = {
        {{}, ""},
        {{zip}, "irontrial.zip in the mods folder is not unpacked; see launcher.log"},
        {{nested, zip}, "IronTrial-1.2 in the mods folder is a mod one folder too deep; 1 more entry is not a mod, see launcher.log"},
        {{bare, zip, nested}, "notes in the mods folder has no description.txt; 2 more entries are not mods, see launcher.log"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(game::misplacedModsLine(c.entries, english), c.line);
    // Translated texts take the name and the count where they put them.
    const auto german = [](const game::MisplacedModsText& text) {
        const std::string key = text.key;
        return key == "launcher_mods_archive" ? std::string("Nicht entpackt: <entry>")
                                              : std::string("<count> weitere");
    };
    EXPECT_EQ(game::misplacedModsLine({zip, bare, nested}, german), "Nicht entpackt: irontrial.zip; 2 weitere");
}

TEST_F(ModManagerTest, EveryMisplacedModIsLoggedWithItsFixWhateverTheLogLevel)
{
    writeFile("mods/IronTrial-1.2/irontrial/description.txt", "Iron Trial\n");
    writeFile("mods/irontrial.zip", "PK");
    stdfs::create_directories("mods/notes");
    util::Logger::createInstance("launcher.log");
    ASSERT_EQ(util::Logger::getInstance().getLogLevel(), 0);
    game::logMisplacedMods(ModManager());
    EXPECT_EQ(util::Logger::getInstance().getLogLevel(), 0);
    util::Logger::destroyInstance();
    const std::string log = testsupport::readFile("launcher.log");
    for (const char* line :
         {"mods/IronTrial-1.2: the mod is one folder too deep: move \"irontrial\" up into mods/, so that its "
          "description is mods/irontrial/description.txt",
          "mods/irontrial.zip: the mod's archive is not unpacked, and the launcher reads no archives in mods/: unpack "
          "it into mods/, so that the mod's folder with its description.txt lies directly in mods/",
          "mods/notes: the folder has no description.txt (or an empty one), so it is not a mod: give it a "
          "description.txt whose first line is the mod's name, or move it out of mods/"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\nin\n" << log;
}
