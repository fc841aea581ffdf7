// The directory package and the platform directory listing beneath it: file and directory
// tests, wildcard patterns, and the recursive scan with its skipped names.
#include "filesystem/FileAccess.h"
#include "filesystem/FileList.h"
#include "filesystem/StandardPackage.h"

#include "PlatformFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <set>
#include <string>
#include <vector>

using namespace tarnwick::filesystem;
using Names = std::set<std::string>;

namespace {

// The tests write relative paths and build absolute ones from scratch.path(), so they take the
// scratch directory as the current one.
struct StandardPackageTest : ::testing::Test {
    testsupport::ScratchDir scratch;
    StandardPackage package;
};

// Records the calls a scan makes, in order.
class RecordingList : public IFileList {
public:
    // Each entry is "dir " or "file " followed by the path, in the order the scan made the calls;
    // the query methods return nothing, so only the add calls are seen.
    std::vector<std::string> calls;
    void setCaseSensitive(bool) override {}
    void addDir(const std::string& path) override { calls.push_back("dir " + path); }
    void addFile(const std::string& path) override { calls.push_back("file " + path); }
    int getDirCount(const std::string&) override { return 0; }
    std::string getDirName(const std::string&, int) override { return {}; }
    int getFileCount(const std::string&) override { return 0; }
    // The interface returns a reference, so a member string is returned rather than a temporary
    // that would dangle.
    const std::string& getFileName(const std::string&, int) override { return empty; }

private:
    std::string empty;
};

// A recording list that ends a scan (by throwing, which the scan takes as running out of
// memory) once it has seen limit calls, so that a scan that would not end fails instead.
class BoundedList : public RecordingList {
public:
    // The limit lies far above the eight calls the link test expects, yet a scan that keeps
    // following the two links reaches it quickly.
    static constexpr size_t limit = 2000;
    void addDir(const std::string& path) override
    {
        RecordingList::addDir(path);
        // Only addDir checks the limit, but calls.size() counts recorded files as well.
        if (calls.size() >= limit)
            throw std::bad_alloc();
    }
};

// Lists the query with findEntries and keeps files or directories only, so "." and ".." can appear
// only in the directory set.
Names entryNames(const std::string& query, bool directories)
{
    Names names;
    for (const platform::DirEntry& entry : platform::findEntries(query)) {
        if (entry.isDirectory == directories)
            names.insert(entry.name);
    }
    return names;
}

// Every file a scan adds, from all directories of a list.
Names scannedFiles(StandardPackage& package, const std::string& dir, const std::string& pattern)
{
    RecordingList list;
    package.findFiles(dir, pattern, list);
    Names files;
    for (const std::string& call : list.calls) {
        // rfind with position 0 is a starts-with test; substr(5) removes "file ".
        if (call.rfind("file ", 0) == 0)
            files.insert(call.substr(5));
    }
    return files;
}

} // namespace

TEST_F(StandardPackageTest, FileAndDirectoryQueries)
{
    testsupport::writeFile("a.txt", "abc");
    testsupport::writeFile("empty.txt", "");
    testsupport::writeFile("folder/inner.txt", "xy");
    // The names cover both separators, a trailing slash, an empty file and a path through a folder
    // that does not exist.
    const struct {
        const char* name;
        bool fileExists;
        bool directoryExists;
        int size; // of getFile's stream; 0 means at its end
    } cases[] = {
        {"a.txt", true, false, 3},
        {"empty.txt", true, false, 0}, // opens, but reads as missing
        {"missing.txt", false, false, 0},
        {"folder", false, true, 0},
        {"folder/inner.txt", true, false, 2},
        {"folder\\inner.txt", true, false, 2},
        {"folder/", false, true, 0},
        {"nowhere/inner.txt", false, false, 0},
    };
    EXPECT_FALSE(package.isArchive());
    for (const auto& c : cases) {
        EXPECT_EQ(package.fileExists(c.name), c.fileExists) << c.name;
        EXPECT_EQ(package.directoryExists(c.name), c.directoryExists) << c.name;
        InputStream in = package.getFile(c.name);
        // An empty file, a missing one and a directory all give a stream already at its end with
        // size 0.
        EXPECT_EQ(in.isEof(), c.size == 0) << c.name;
        EXPECT_EQ(in.getSize(), c.size) << c.name;
    }
    // sortLoadRequests on the directory package is expected to leave the order as given: "b" stays
    // before "a".
    std::vector<LoadRequest> batch(2);
    batch[0].fileName = "b";
    batch[1].fileName = "a";
    package.sortLoadRequests(batch);
    EXPECT_EQ(batch[0].fileName, "b");
}

TEST_F(StandardPackageTest, WildcardPatternsOfTheDirectoryListing)
{
    // Mixed case, several dots, no extension, a leading dot, and data1 against data12 to tell "?"
    // from "*".
    for (const char* name : {"readme.txt", "README2", "notes.TXT", "a.b.c", "noext", ".hidden", "data1.vdz",
                             "data12.vdz"})
        testsupport::writeFile(std::string("dir/") + name, "x");
    // The directory Folder.d matches several of the queries below but stays out of the file sets,
    // since entryNames keeps files only there.
    std::filesystem::create_directory("dir/Folder.d");
    const Names all = {"readme.txt", "README2", "notes.TXT", "a.b.c", "noext", ".hidden", "data1.vdz", "data12.vdz"};
    const struct {
        const char* query;
        Names files;
    } cases[] = {
        {"dir/*.*", all},
        {"dir/*", all},
        {"dir/*.txt", {"readme.txt", "notes.TXT"}},
        {"dir/data?.vdz", {"data1.vdz"}},
        {"dir/DATA*.VDZ", {"data1.vdz", "data12.vdz"}},
        {"dir/NoExt", {"noext"}},
        {"dir/noext.*", {"noext"}},
        {"dir/*.c", {"a.b.c"}},
        {"dir/*.vdz*", {"data1.vdz", "data12.vdz"}},
        {"dir/r*e*", {"readme.txt", "README2"}},
        {"dir\\readme.txt", {"readme.txt"}},
        {"dir/nothing*", {}},
        {"missing/*.*", {}},
    };
    // Matching ignores case and "*.*" also matches names without a dot such as "noext" and
    // ".hidden"; "data?.vdz" takes exactly one character, so data12.vdz is left out.
    for (const auto& c : cases)
        EXPECT_EQ(entryNames(c.query, false), c.files) << c.query;
    // Directory listings include "." and "..".
    EXPECT_EQ(entryNames("dir/*", true), (Names{".", "..", "Folder.d"}));
    EXPECT_EQ(entryNames("dir/folder.*", true), Names{"Folder.d"});
    // Without a folder the current directory is listed.
    EXPECT_EQ(entryNames("d*", true), Names{"dir"});
}

TEST_F(StandardPackageTest, ScanAddsFilesBeforeDescendingAndNeverTheStartingDirectory)
{
    testsupport::writeFile("root/a.txt", "1");
    testsupport::writeFile("root/sub/deeper/b.txt", "2");
    RecordingList list;
    package.findFiles("root", "*.*", list);
    // The order is exact: the files of a directory come before its subdirectories, each
    // subdirectory is added before its contents, and "root" itself is never added.
    EXPECT_EQ(list.calls, (std::vector<std::string>{"file root/a.txt", "dir root/sub", "dir root/sub/deeper",
                                                    "file root/sub/deeper/b.txt"}));

    // A starting path that is missing or is a file adds nothing.
    RecordingList none;
    package.findFiles("missing", "*.*", none);
    package.findFiles("root/a.txt", "*.*", none);
    EXPECT_TRUE(none.calls.empty());
}

TEST_F(StandardPackageTest, PatternSelectsFilesButEveryDirectoryIsScanned)
{
    testsupport::writeFile("root/a.txt", "1");
    testsupport::writeFile("root/b.dat", "1");
    testsupport::writeFile("root/sub.dat/c.txt", "1");
    testsupport::writeFile("root/sub/d.TXT", "1");
    testsupport::writeFile("root/sub/e.txt.bak", "1");
    // The pattern filters files only, ignoring case: d.TXT matches, e.txt.bak does not; sub.dat is
    // not returned for "*.dat" as a directory, but it is still walked, so c.txt is found.
    EXPECT_EQ(scannedFiles(package, "root", "*.txt"), (Names{"root/a.txt", "root/sub.dat/c.txt", "root/sub/d.TXT"}));
    EXPECT_EQ(scannedFiles(package, "root", "*.dat"), Names{"root/b.dat"});
}

TEST_F(StandardPackageTest, SkippedNamesTakeEverythingBelowThemAlong)
{
    for (const char* path : {"t/dev/x.txt", "t/CVS/x.txt", "t/.svn/x.txt", "t/a/b/dev/x.txt", "t/a/dev", "t/a/CVS",
                             "t/a/.svn", "u/Dev/x.txt", "u/cvs/x.txt", "u/.SVN/x.txt", "u/a/devx", "u/a/kept.txt"})
        testsupport::writeFile(path, "1");
    // dev, CVS and .svn are skipped at any depth, as files too, so nothing below t survives.
    EXPECT_EQ(scannedFiles(package, "t", "*.*"), Names{});
    // Skipped names are compared case-sensitively and whole: Dev, cvs, .SVN and devx are kept.
    EXPECT_EQ(scannedFiles(package, "u", "*.*"),
              (Names{"u/Dev/x.txt", "u/cvs/x.txt", "u/.SVN/x.txt", "u/a/devx", "u/a/kept.txt"}));
}

// Two links back to "mods" below "mods/a" would make the walk double with every level and never
// end; links are listed as directories but not walked.
TEST_F(StandardPackageTest, LinkLoopsBelowTheScannedFolderAreListedButNotWalked)
{
    testsupport::writeFile("mods/a/x.txt", "1");
    testsupport::writeFile("mods/a/b/y.txt", "1");
    testsupport::writeFile("mods/c/z.txt", "1");
    // The link target is absolute, since a junction needs an absolute path.
    const std::string mods = (scratch.path() / "mods").string();
    const std::string kind = testsupport::makeDirectoryLink("mods/a/l1", mods);
    // Both links are needed for the doubling; if either is refused the test skips.
    if (kind.empty() || testsupport::makeDirectoryLink("mods/a/l2", mods).empty())
        GTEST_SKIP() << "this system makes no links to directories";
    BoundedList list;
    package.findFiles("mods", "*.*", list);
    // The set drops duplicates, so comparing its size with the raw count below proves each path
    // was added only once.
    const Names calls(list.calls.begin(), list.calls.end());
    EXPECT_EQ(calls, (Names{"dir mods/a", "dir mods/a/b", "dir mods/a/l1", "dir mods/a/l2", "dir mods/c",
                            "file mods/a/x.txt", "file mods/a/b/y.txt", "file mods/c/z.txt"}))
        << kind << ", " << list.calls.size() << " calls";
    // Walking the links would repeat the whole of mods below l1 and l2 until BoundedList stops the
    // scan after 2000 calls.
    EXPECT_EQ(list.calls.size(), calls.size()) << kind;
}

// What keeps a scan from walking a directory twice: one identity for one directory, however
// its path is written, and another for another directory.
TEST_F(StandardPackageTest, DirectoryIdentityIsTheSameUnderEveryNameOfOneDirectory)
{
    testsupport::writeFile("mods/a/x.txt", "1");
    testsupport::writeFile("mods/b/y.txt", "1");
    platform::DirectoryId a, sameA, b, file;
    // "." and ".." in the path resolve to the same directory, so neither identity orders before
    // the other.
    ASSERT_TRUE(platform::directoryIdentity("mods/a", a));
    ASSERT_TRUE(platform::directoryIdentity("mods/./b/../a", sameA));
    ASSERT_TRUE(platform::directoryIdentity("mods/b", b));
    EXPECT_FALSE(a < sameA || sameA < a);
    // Two directories must differ under the strict ordering, one way or the other.
    EXPECT_TRUE(a < b || b < a);
    // Files and missing paths give no identity.
    EXPECT_FALSE(platform::directoryIdentity("mods/a/x.txt", file));
    EXPECT_FALSE(platform::directoryIdentity("mods/missing", file));
}

TEST_F(StandardPackageTest, ModsFolderScannedIntoAFileList)
{
    testsupport::writeFile("mods/MyMod/description.txt", "My Mod");
    testsupport::writeFile("mods/Other/Description.txt", "Other");
    testsupport::writeFile("mods/readme.txt", "");
    FileList list;
    package.findFiles("mods", "*.*", list);
    // FileList stores names in lower case with forward slashes: getDirName gives "mods/mymod", and
    // "MODS\\Other" finds "mods/other".
    ASSERT_EQ(list.getDirCount("mods"), 2);
    EXPECT_EQ((Names{list.getDirName("mods", 0), list.getDirName("mods", 1)}), (Names{"mods/mymod", "mods/other"}));
    ASSERT_EQ(list.getFileCount("mods"), 1);
    EXPECT_EQ(list.getFileName("mods", 0), "mods/readme.txt");
    ASSERT_EQ(list.getFileCount("mods/other"), 1);
    EXPECT_EQ(list.getFileName("MODS\\Other", 0), "mods/other/description.txt");
    // The scan never adds its starting directory, so the root "" holds nothing.
    EXPECT_EQ(list.getDirCount(""), 0);
}

// One level: the folders directly below, skipped names left out, nothing from inside them (a
// link loop or a large mod tree costs nothing), and the listing's own spelling handed back.
TEST_F(StandardPackageTest, FolderListingAddsOneLevelAndReturnsTheSpellingOnDisk)
{
    for (const char* path : {"mods/MyMod/description.txt", "mods/MyMod/deep/er/x.txt", "mods/other/y.txt",
                             "mods/dev/z.txt", "mods/CVS/z.txt", "mods/readme.txt"})
        testsupport::writeFile(path, "1");
    // The result is ignored: without a link the loop is simply absent and the expectations still
    // hold.
    testsupport::makeDirectoryLink("mods/other/loop", (scratch.path() / "mods").string());
    RecordingList calls;
    // findFolders adds only the kept subdirectories of one level, with their spelling on disk
    // ("MyMod"), and returns the raw listing.
    std::vector<platform::DirEntry> entries = StandardPackage::findFolders("mods", calls);
    EXPECT_EQ(Names(calls.calls.begin(), calls.calls.end()), (Names{"dir mods/MyMod", "dir mods/other"}));

    Names listed;
    for (const platform::DirEntry& entry : entries)
        listed.insert(entry.name + (entry.isDirectory ? "/" : ""));
    // The returned listing is unfiltered: ".", "..", the skipped dev and CVS, and the file
    // readme.txt, with directories marked by a trailing slash.
    EXPECT_EQ(listed, (Names{"./", "../", "CVS/", "MyMod/", "dev/", "other/", "readme.txt"}));

    FileList list;
    StandardPackage::findFolders("mods", list);
    ASSERT_EQ(list.getDirCount("mods"), 2);
    EXPECT_EQ((Names{list.getDirName("mods", 0), list.getDirName("mods", 1)}), (Names{"mods/mymod", "mods/other"}));
    // Files directly in mods are not added, and nothing from deeper levels.
    EXPECT_EQ(list.getFileCount("mods"), 0);
    // A missing folder gives an empty listing.
    EXPECT_TRUE(StandardPackage::findFolders("missing", list).empty());
}
