// File lists: name normalisation, directory linking and the answers for unknown entries.
#include "filesystem/FileList.h"
#include "filesystem/PathUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarnwick::filesystem;

namespace {

// Collects a directory's sub-directory names by index up to getDirCount, so an unknown directory
// yields an empty vector.
std::vector<std::string> dirNames(FileList& list, const std::string& dir)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.getDirCount(dir); ++i)
        names.push_back(list.getDirName(dir, i));
    return names;
}

// Same walk over getFileCount and getFileName, giving the files in the order the list returns
// them.
std::vector<std::string> fileNames(FileList& list, const std::string& dir)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.getFileCount(dir); ++i)
        names.push_back(list.getFileName(dir, i));
    return names;
}

using Names = std::vector<std::string>;

} // namespace

TEST(PathUtilTest, NormalisesSlashesAndCase)
{
    // Each row pairs an input with what both normalisers must return: only backslashes become
    // slashes, doubled slashes and "." segments stay, and the escaped-byte row must come back
    // unchanged from both.
    const struct {
        const char* name;
        const char* slashes;
        const char* lower;
    } cases[] = {
        {"Data\\Locale\\Locales.TXT", "Data/Locale/Locales.TXT", "data/locale/locales.txt"},
        {"..\\..\\x", "../../x", "../../x"},
        {"/a//b/./C", "/a//b/./C", "/a//b/./c"},
        {"caf\xC3\x89", "caf\xC3\x89", "caf\xC3\x89"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        // Streaming the input names the failing row in the test output.
        EXPECT_EQ(normalizeSlashes(c.name), c.slashes) << c.name;
        EXPECT_EQ(normalizeLowerCase(c.name), c.lower) << c.name;
    }
}

TEST(FileListTest, AddingADirectoryLinksNewParentsOnly)
{
    FileList list;
    // One call records all three levels, linking each new directory under its parent.
    list.addDir("mods/a/b");
    EXPECT_EQ(dirNames(list, "mods"), Names{"mods/a"});
    EXPECT_EQ(dirNames(list, "mods/a"), Names{"mods/a/b"});
    EXPECT_EQ(dirNames(list, "mods/a/b"), Names{});
    // Top-level directories are not linked below the empty path.
    EXPECT_EQ(list.getDirCount(""), 0);

    list.addDir("mods/c");
    EXPECT_EQ(dirNames(list, "mods"), (Names{"mods/a", "mods/c"}));
    // Already recorded: nothing changes, not even the order.
    list.addDir("mods/a");
    // This normalises to "mods/c" in the default case-insensitive list, so it counts as a
    // duplicate.
    list.addDir("MODS\\C");
    EXPECT_EQ(dirNames(list, "mods"), (Names{"mods/a", "mods/c"}));
    // A deeper directory below an existing one links only up to the first known parent.
    list.addDir("mods/c/d/e");
    EXPECT_EQ(dirNames(list, "mods/c"), Names{"mods/c/d"});
    EXPECT_EQ(dirNames(list, "mods/c/d"), Names{"mods/c/d/e"});
    EXPECT_EQ(dirNames(list, "mods"), (Names{"mods/a", "mods/c"}));
}

TEST(FileListTest, FilesAreNormalisedKeptInOrderAndListedOnce)
{
    FileList list;
    // This and the third call normalise to the same name, so only the first position is kept; the
    // two readme calls collapse the same way.
    list.addFile("Mods\\MyMod\\Description.txt");
    list.addFile("mods/mymod/b.txt");
    list.addFile("mods/mymod/description.TXT");
    list.addFile("readme.txt");
    list.addFile("README.TXT");

    EXPECT_EQ(fileNames(list, "mods/mymod"), (Names{"mods/mymod/description.txt", "mods/mymod/b.txt"}));
    // The file's directory is recorded and linked like any added directory.
    EXPECT_EQ(fileNames(list, "MODS\\MYMOD"), fileNames(list, "mods/mymod"));
    EXPECT_EQ(dirNames(list, "mods"), Names{"mods/mymod"});
    // Names without a slash live in the empty path, which never gets sub-directories.
    EXPECT_EQ(fileNames(list, ""), Names{"readme.txt"});
    EXPECT_EQ(list.getDirCount(""), 0);
}

TEST(FileListTest, CaseSensitiveListKeepsLetterCase)
{
    FileList list;
    // With case kept, only backslashes are rewritten, so "Mods/A.txt" and "Mods/a.txt" differ and
    // "mods" matches nothing.
    list.setCaseSensitive(true);
    list.addFile("Mods\\A.txt");
    list.addFile("Mods/a.txt");
    EXPECT_EQ(fileNames(list, "Mods"), (Names{"Mods/A.txt", "Mods/a.txt"}));
    EXPECT_EQ(list.getFileCount("mods"), 0);
}

TEST(FileListTest, UnknownDirectoriesAndIndexesGiveEmptyAnswers)
{
    FileList list;
    list.addFile("mods/x/one.txt");
    EXPECT_EQ(list.getDirCount("nothing"), 0);
    EXPECT_EQ(list.getFileCount("nothing"), 0);
    EXPECT_EQ(list.getDirName("nothing", 0), "");
    EXPECT_EQ(list.getFileName("nothing", 0), "");
    // "mods" holds just one sub-directory, so index 1 is past the end and -1 is before it; both
    // give an empty name.
    EXPECT_EQ(list.getDirName("mods", 1), "");
    EXPECT_EQ(list.getDirName("mods", -1), "");
    EXPECT_EQ(list.getFileName("mods/x", 1), "");
    EXPECT_EQ(list.getFileName("mods/x", -1), "");
}
