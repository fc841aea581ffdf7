// Zip packages over archives written by the tests: lookups, stream reads, listings, load-order
// sorting, a ZIP64 archive of 100,000 members, damaged archives, archives indexed in the
// background, and the direct directory walk against the reader's walk on every archive here.
#include "filesystem/FilePackageManager.h"
#include "filesystem/zip/ZipDirectory.h"
#include "filesystem/zip/ZipPackage.h"

#include "support/Logger.h"
#include "TestSupport.h"
#include "ZipWalkCompare.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace tarnwick::filesystem;

namespace {

// One member of an archive written by the tests. A method of 0 means stored; the default is
// deflate.
struct Member {
    std::string name;
    std::string data;
    int method = Z_DEFLATED;
    // When set, the bytes of data are written as they are (already compressed with method)
    // and the directory claims this uncompressed size.
    bool raw = false;
    std::uint64_t declaredSize = 0;
};

// Writes the members with minizip in the given order. An ASSERT failure inside this void helper
// returns only from the helper.
void writeZip(const std::string& path, const std::vector<Member>& members)
{
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr) << path;
    for (const Member& member : members) {
        // Deflated members use zlib's default level; stored members need level 0.
        const int level = member.method == Z_DEFLATED ? Z_DEFAULT_COMPRESSION : 0;
        // The raw flag makes minizip take the bytes as already compressed. The final 0 writes the
        // member without a ZIP64 extra field.
        ASSERT_EQ(zipOpenNewFileInZip2_64(zip, member.name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr,
                                          member.method, level, member.raw ? 1 : 0, 0),
                  ZIP_OK)
            << member.name;
        // An empty member is opened and closed with no write call at all.
        if (!member.data.empty()) {
            ASSERT_EQ(zipWriteInFileInZip(zip, member.data.data(), static_cast<unsigned>(member.data.size())), ZIP_OK);
        }
        // A raw member is closed with its declared uncompressed size and a CRC of 0, so the
        // directory can claim sizes that the data does not hold.
        const int closed = member.raw ? zipCloseFileInZipRaw64(zip, member.declaredSize, 0) : zipCloseFileInZip(zip);
        ASSERT_EQ(closed, ZIP_OK) << member.name;
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// Reads the whole stream in a single read of getSize() bytes. An empty stream is never read.
std::string readAll(InputStream stream)
{
    std::string bytes(static_cast<std::size_t>(stream.getSize()), '\0');
    if (!bytes.empty())
        stream.read(reinterpret_cast<unsigned char*>(&bytes[0]), static_cast<int>(bytes.size()));
    return bytes;
}

// Every seventh byte is random and the rest are letters that change every 13 bytes. For example,
// byte 0 is random, bytes 1 to 6 are 'a' and byte 13 is 'b', so the data compresses without being
// trivial.
std::string patterned(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i % 7 == 0 ? random() % 256 : 'a' + (i / 13) % 26);
    return bytes;
}

// Collects what a listing adds, in order.
struct RecordingList : IFileList {
    std::vector<std::string> files;
    int dirCalls = 0;
    void setCaseSensitive(bool) override {}
    void addDir(const std::string&) override { ++dirCalls; }
    void addFile(const std::string& path) override { files.push_back(path); }
    int getDirCount(const std::string&) override { return 0; }
    std::string getDirName(const std::string&, int) override { return {}; }
    int getFileCount(const std::string&) override { return static_cast<int>(files.size()); }
    const std::string& getFileName(const std::string&, int index) override { return files[static_cast<std::size_t>(index)]; }
};

// Little-endian fields inside archive bytes, for damaging archives on purpose.
std::uint32_t get32(const std::string& bytes, std::size_t at)
{
    // The loop builds the value from byte 3 down to byte 0; for example, bytes 50 4b 05 06 give
    // 0x06054b50.
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

void put32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

std::uint64_t get64(const std::string& bytes, std::size_t at)
{
    // Two little-endian 32-bit halves, with the low half first.
    return get32(bytes, at) | static_cast<std::uint64_t>(get32(bytes, at + 4)) << 32;
}

void append(std::string& bytes, std::uint64_t value, int size)
{
    // Appends the lowest size bytes of value, least significant first.
    for (int i = 0; i < size; ++i)
        bytes += static_cast<char>(value >> (8 * i));
}

// The archive (without a comment) with new end records: ZIP64 records that give count and a
// classic end record that defers to them, or only a classic end record whose 16-bit member
// count reads 0xFFFF, as writers without ZIP64 support leave it for large archives.
std::string withEndRecords(const std::string& bytes, std::uint64_t count, bool zip64)
{
    // With no archive comment, the classic end record is the last 22 bytes. It holds the directory
    // size at +12 and the directory offset at +16.
    const std::size_t end = bytes.size() - 22;
    std::uint64_t size = get32(bytes, end + 12);
    std::uint64_t offset = get32(bytes, end + 16);
    // A ZIP64 end locator, when present, sits 20 bytes before the classic record. Its +8 gives the
    // ZIP64 end record, whose +40 and +48 hold the full directory size and offset.
    if (get32(bytes, end - 20) == 0x07064b50) {
        const std::size_t record = static_cast<std::size_t>(get64(bytes, end - 20 + 8));
        size = get64(bytes, record + 40);
        offset = get64(bytes, record + 48);
    }
    // Keeps everything up to the end of the central directory and drops the old end records.
    std::string out = bytes.substr(0, static_cast<std::size_t>(offset + size));
    if (zip64) {
        const std::uint64_t record = out.size();
        // The ZIP64 end record follows: signature, 44 bytes after the size field, versions 45,
        // disks 0, count twice, directory size and offset. Then comes the locator: signature, disk
        // 0, the record's offset and one disk.
        for (auto [value, width] : {std::pair<std::uint64_t, int>{0x06064b50, 4}, {44, 8}, {45, 2}, {45, 2}, {0, 4}, {0, 4},
                                    {count, 8}, {count, 8}, {size, 8}, {offset, 8},
                                    {0x07064b50, 4}, {0, 4}, {record, 8}, {1, 4}})
            append(out, value, width);
    }
    // The classic record always reads 0xFFFF for both counts. With zip64 false, 100001 members
    // cannot be counted by its 16-bit fields.
    for (auto [value, width] : {std::pair<std::uint64_t, int>{0x06054b50, 4}, {0, 2}, {0, 2}, {0xFFFF, 2}, {0xFFFF, 2},
                                {size, 4}, {offset, 4}, {0, 2}})
        append(out, value, width);
    return out;
}

// Offset of the central directory, from the end record of an archive without a comment.
std::size_t directoryOffset(const std::string& bytes) { return get32(bytes, bytes.size() - 22 + 16); }

// After each test, TearDown checks every archive left in the scratch directory.
struct ZipPackageTest : ::testing::Test {
    testsupport::ScratchDir scratch;

    // Every archive a test leaves behind is indexed by both walks, which must agree.
    void TearDown() override
    {
        util::Logger::destroyInstance();
        // folder.vdz is a directory, so the regular-file check skips it. An empty string from
        // compareWalks means the two walks agreed.
        for (const auto& file : std::filesystem::directory_iterator(scratch.path())) {
            if (file.is_regular_file() && file.path().extension() == ".vdz") {
                EXPECT_EQ(compareWalks(file.path().string()), "") << file.path();
            }
        }
    }

    // Opens archive with errors logged to a file of its own; returns the package and the log.
    std::unique_ptr<ZipPackage> openLogged(const std::string& archive, std::string& log)
    {
        // The logger exists only while the package is constructed, so zip.log holds just what
        // opening the archive logged.
        util::Logger::createInstance("zip.log");
        util::Logger::getInstance().setLogLevel(1);
        auto package = std::make_unique<ZipPackage>(archive);
        util::Logger::destroyInstance();
        log = testsupport::readFile("zip.log");
        return package;
    }
};

} // namespace

TEST_F(ZipPackageTest, MembersAreFoundInAnyLetterCaseAndWithBackslashes)
{
    // One deflated member and one stored member (method 0).
    writeZip("data1.vdz", {{"Data/Locale/English.TXT", "english texts"}, {"Readme.txt", "stored", 0}});
    std::string log;
    auto package = openLogged("data1.vdz", log);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    EXPECT_TRUE(package->isArchive());
    EXPECT_EQ(package->getIndex().size(), 2u);

    // Mixed case and either separator all reach the same member.
    for (const char* name : {"data/locale/english.txt", "DATA\\LOCALE\\ENGLISH.TXT", "Data/Locale/English.TXT",
                             "data\\Locale/english.txt"}) {
        EXPECT_TRUE(package->fileExists(name)) << name;
        InputStream stream = package->getFile(name);
        EXPECT_FALSE(stream.isEof()) << name;
        EXPECT_EQ(readAll(stream), "english texts") << name;
    }
    EXPECT_EQ(readAll(package->getFile("README.TXT")), "stored");
    // A directory name, a trailing slash, a prefix, a leading slash, a doubled slash and a bare
    // file name: none is collapsed or completed into the member's key.
    for (const char* name : {"data/locale", "data/locale/", "data/locale/english.tx", "/data/locale/english.txt",
                             "data//locale/english.txt", "english.txt"}) {
        EXPECT_FALSE(package->fileExists(name)) << name;
        InputStream stream = package->getFile(name);
        EXPECT_TRUE(stream.isEof()) << name;
        // A miss gives an empty stream at end of file.
        EXPECT_EQ(stream.getSize(), 0) << name;
    }
    // No name, not even a directory prefix of a member, counts as a directory here.
    for (const char* name : {"data", "Data/Locale", "data/locale/english.txt"})
        EXPECT_FALSE(package->directoryExists(name)) << name;

    // Members report the archive file's modify time.
    const int archiveTime = getFileModifyTime("data1.vdz");
    EXPECT_NE(archiveTime, -1);
    EXPECT_EQ(package->getArchiveModifyTime(), archiveTime);
    EXPECT_EQ(package->getFile("readme.txt").getModifyTime(), archiveTime);
}

TEST_F(ZipPackageTest, EmptyMembersAndDirectoryEntriesAreNotIndexed)
{
    // An empty member and a "dir/" entry are written beside one real member.
    writeZip("a.vdz", {{"empty.txt", ""}, {"dir/", "", 0}, {"dir/one.txt", "1"}});
    ZipPackage package("a.vdz");
    // Only dir/one.txt is indexed; the empty member and the directory entry are left out.
    EXPECT_EQ(package.getIndex().size(), 1u);
    EXPECT_TRUE(package.fileExists("dir/one.txt"));
    for (const char* name : {"empty.txt", "dir/", "dir"}) {
        EXPECT_FALSE(package.fileExists(name)) << name;
        EXPECT_TRUE(package.getFile(name).isEof()) << name;
    }
}

TEST_F(ZipPackageTest, LaterMemberWinsAmongNamesEqualAfterLowerCasing)
{
    // Five members give three keys: dir/same.txt twice, dir/other.txt, and sub/x twice, since the
    // backslash becomes a slash.
    writeZip("a.vdz", {{"Dir/Same.txt", "first"}, {"dir/other.txt", "other"}, {"DIR/SAME.TXT", "second", 0},
                       {"sub\\x", "backslash"}, {"sub/X", "slash"}});
    ZipPackage package("a.vdz");
    EXPECT_EQ(package.getIndex().size(), 3u);
    // The later of the two equal keys is the one served.
    EXPECT_EQ(readAll(package.getFile("dir/same.txt")), "second");
    EXPECT_EQ(readAll(package.getFile("SUB/x")), "slash");
    RecordingList list;
    package.findFiles("dir", "*.txt", list);
    package.findFiles("s", "x", list);
    // Listings append across calls, lower-cased and in byte order. "s" lists sub/x, so the
    // directory argument acts as a plain prefix of the key.
    EXPECT_EQ(list.files, (std::vector<std::string>{"dir/other.txt", "dir/same.txt", "sub/x"}));
}

TEST_F(ZipPackageTest, UnreadableArchiveLogsOneErrorAndHasNoFiles)
{
    // Two members, the first deflating 300 equal bytes.
    writeZip("good.vdz", {{"a/b.txt", std::string(300, 'b')}, {"a/c.txt", "c"}});
    const std::string good = testsupport::readFile("good.vdz");
    testsupport::writeFile("empty.vdz", "");
    testsupport::writeFile("text.vdz", "this is not an archive at all, just some words\n");
    // Without an archive comment, the last 10 bytes lie inside the 22-byte end record, so this cut
    // damages it.
    testsupport::writeFile("cut.vdz", good.substr(0, good.size() - 10));
    testsupport::writeFile("half.vdz", good.substr(0, good.size() / 2));
    std::filesystem::create_directory("folder.vdz");

    // data4.vdz is never written here, so it stands for a missing file.
    for (const char* archive : {"data4.vdz", "empty.vdz", "text.vdz", "cut.vdz", "half.vdz", "folder.vdz"}) {
        std::string log;
        auto package = openLogged(archive, log);
        // The exact error line, with a CRLF ending.
        const std::string line = std::string("ERROR: Zip archive ") + archive + " could not be opened.\r\n";
        EXPECT_NE(log.find(line), std::string::npos) << archive << ": " << log;
        // The first and last ERROR sit at the same place, so exactly one error was logged.
        EXPECT_EQ(log.find("ERROR"), log.rfind("ERROR")) << archive << ": " << log;

        EXPECT_TRUE(package->getIndex().empty()) << archive;
        EXPECT_FALSE(package->fileExists("a/b.txt")) << archive;
        InputStream stream = package->getFile("a/b.txt");
        EXPECT_TRUE(stream.isEof()) << archive;
        // A read from the end-of-file stream must leave the destination bytes as they were.
        unsigned char untouched[2] = {7, 7};
        stream.read(untouched, 2);
        EXPECT_EQ(untouched[0], 7) << archive;
        RecordingList list;
        package->findFiles("a", "*.txt", list);
        EXPECT_TRUE(list.files.empty()) << archive;

        // Sorting against an empty index keeps the request order and leaves both entries null.
        std::vector<LoadRequest> batch(2);
        batch[0].fileName = "a/c.txt";
        batch[1].fileName = "a/b.txt";
        batch[1].userData = 1;
        package->sortLoadRequests(batch);
        EXPECT_EQ(batch[0].userData, 0) << archive;
        EXPECT_EQ(batch[1].archiveEntry, nullptr) << archive;
    }
    // A missing archive reports a modify time of -1.
    EXPECT_EQ(ZipPackage("data4.vdz").getArchiveModifyTime(), -1);
}

TEST_F(ZipPackageTest, FindFilesListsSuffixMatchesBelowAPrefixInByteOrder)
{
    writeZip("a.vdz", {{"data/locale2/y.txt", "y"},
                       {"Data/Locale/Sub/X.TXT", "x"},
                       {"data/locale/english.txt", "e"},
                       {"data/locale/notes.txt.txt", "n"},
                       {"data/locale/readme.md", "r"},
                       {"data/locale.txt", "l"},
                       {"top.txt", "t"},
                       {"a/.txt", "dot"}});
    ZipPackage package("a.vdz");
    using Names = std::vector<std::string>;
    // These expected lists set the matching contract. "data/locale" also takes data/locale.txt and
    // data/locale2/y.txt, so the directory is a byte prefix of the key, not a folder.
    // notes.txt.txt, readme.md and top.txt are not listed.
    const Names allTxtBelowLocale = {"data/locale.txt", "data/locale/english.txt", "data/locale/sub/x.txt",
                                     "data/locale2/y.txt"};
    struct Case {
        const char* dir;
        const char* pattern;
        Names expected;
    } cases[] = {
        {"data/locale", "*.txt", allTxtBelowLocale},
        {"DATA\\LOCALE", "*.TXT", allTxtBelowLocale},
        {"data/locale", "eng*.txt", allTxtBelowLocale}, // text before the star is ignored
        {"data/locale", "english.txt", {"data/locale/english.txt"}},
        {"", "x.txt", {"data/locale/sub/x.txt"}},
        {"", ".txt", {"a/.txt", "data/locale.txt", "data/locale/english.txt", "data/locale/sub/x.txt", "data/locale2/y.txt"}},
        {"", "*.md", {"data/locale/readme.md"}},
        {"a", "*.txt", {"a/.txt"}},
        {"data/locale/english.txt", "*.txt", {}},
        {"data", "*", {}},
        {"data", "*.*", {}},
        {"data", "", {}},
        {"data", "*.t*", {}},
        {"nothing", "*.txt", {}},
    };
    // Patterns that end with a star or are empty list nothing. So does a directory equal to a
    // whole key.
    for (const Case& c : cases) {
        RecordingList list;
        package.findFiles(c.dir, c.pattern, list);
        EXPECT_EQ(list.files, c.expected) << c.dir << " " << c.pattern;
        // A listing adds files only, never directories.
        EXPECT_EQ(list.dirCalls, 0);
    }
}

TEST_F(ZipPackageTest, ReadsDeliverTheMemberAndLeaveTheRestOfTheDestination)
{
    const std::string forty = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
    writeZip("a.vdz", {{"forty.bin", forty}, {"three.bin", "xyz", 0}});
    ZipPackage package("a.vdz");

    InputStream stream = package.getFile("forty.bin");
    EXPECT_EQ(stream.getSize(), 40);
    std::vector<unsigned char> dest(100, 0xAB);
    // Only 40 bytes exist, so the 60 bytes after them in dest must stay 0xAB.
    stream.read(dest.data(), 100);
    EXPECT_EQ(std::string(dest.begin(), dest.begin() + 40), forty);
    EXPECT_TRUE(std::all_of(dest.begin() + 40, dest.end(), [](unsigned char c) { return c == 0xAB; }));
    EXPECT_TRUE(stream.isEof());
    std::vector<unsigned char> again(10, 0xCD);
    // Once the stream is at its end, a further read writes nothing.
    stream.read(again.data(), 10);
    EXPECT_TRUE(std::all_of(again.begin(), again.end(), [](unsigned char c) { return c == 0xCD; }));
    EXPECT_EQ(stream.getSize(), 40);
    // readByte at end of file gives 0.
    EXPECT_EQ(stream.readByte(), 0);

    // Byte by byte; a read of nothing at the start loads without moving.
    InputStream bytes = package.getFile("THREE.BIN");
    unsigned char none = 0x11;
    // A zero-length read must not write the destination.
    bytes.read(&none, 0);
    EXPECT_EQ(none, 0x11);
    EXPECT_EQ(bytes.readByte(), 'x');
    EXPECT_EQ(bytes.readByte(), 'y');
    EXPECT_FALSE(bytes.isEof());
    unsigned char rest[2] = {0, 0x22};
    // Only one byte is left, so rest[1] keeps 0x22.
    bytes.read(rest, 2);
    EXPECT_EQ(rest[0], 'z');
    EXPECT_EQ(rest[1], 0x22);
    EXPECT_TRUE(bytes.isEof());
    EXPECT_EQ(bytes.getSize(), 3);
}

TEST_F(ZipPackageTest, LargeMembersStreamsOfOneMemberAndStreamsOutlivingThePackage)
{
    // A member of 300000 deflated bytes and one of 70000 stored bytes.
    const std::string big = patterned(300000, 1);
    const std::string stored = patterned(70000, 2);
    writeZip("a.vdz", {{"big.bin", big}, {"small.txt", "small"}, {"stored.bin", stored, 0}});
    auto package = std::make_unique<ZipPackage>("a.vdz");

    // Streams created first and loaded in turns share the archive reader.
    InputStream first = package->getFile("big.bin");
    InputStream second = package->getFile("big.bin");
    InputStream other = package->getFile("stored.bin");
    InputStream small = package->getFile("small.txt");
    EXPECT_EQ(first.readByte(), static_cast<unsigned char>(big[0]));
    EXPECT_EQ(readAll(other), stored);
    EXPECT_EQ(readAll(second), big);
    // first has already given one byte by readByte, so the rest of it is the member minus that
    // byte.
    std::string rest(big.size() - 1, '\0');
    first.read(reinterpret_cast<unsigned char*>(&rest[0]), static_cast<int>(rest.size()));
    EXPECT_EQ(rest, big.substr(1));

    package.reset();
    // The package is gone, but a stream made from it still delivers its member.
    EXPECT_EQ(readAll(small), "small");
}

TEST_F(ZipPackageTest, LongNamesAreIndexedUnderTheirFirst1023Bytes)
{
    std::string name = "Long/";
    // The name grows in segments until it is at least 1500 bytes long.
    while (name.size() < 1500)
        name += "Segment" + std::to_string(name.size()) + "/";
    writeZip("a.vdz", {{name, "deep"}});
    ZipPackage package("a.vdz");
    std::string key = name.substr(0, 1023);
    // The name is ASCII, so tolower on plain char is enough to build the expected key.
    std::transform(key.begin(), key.end(), key.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
    EXPECT_EQ(readAll(package.getFile(key)), "deep");
    EXPECT_TRUE(package.fileExists(name.substr(0, 1023)));
    // Lookups are not truncated: the full name misses, and so does a prefix one byte shorter than
    // the key.
    EXPECT_FALSE(package.fileExists(name));
    EXPECT_FALSE(package.fileExists(key.substr(0, 1022)));
}

TEST_F(ZipPackageTest, SortLoadRequestsPutsMissingNamesFirstThenDirectoryOrder)
{
    // Directory order: m0 first, m4 last.
    writeZip("a.vdz", {{"m0", "0"}, {"m1", "1"}, {"m2", "2"}, {"m3", "3"}, {"m4", "4"}});
    ZipPackage package("a.vdz");
    const char* names[] = {"m3", "missing1", "M1", "m4", "missing2", "m0", "M3"};
    std::vector<LoadRequest> batch;
    for (int i = 0; i < 7; ++i) {
        LoadRequest request;
        request.fileName = names[i];
        request.userData = i;
        batch.push_back(request);
    }
    package.sortLoadRequests(batch);
    std::vector<int> order;
    for (const LoadRequest& request : batch)
        order.push_back(request.userData);
    // Missing names come first in request order (userData 1, 4). The found names follow in
    // directory order: m0 (5), M1 (2), m3 (0), M3 (6), m4 (3). The two m3 requests keep their
    // request order.
    EXPECT_EQ(order, (std::vector<int>{1, 4, 5, 2, 0, 6, 3}));
    EXPECT_EQ(batch[0].archiveEntry, nullptr);
    EXPECT_EQ(batch[1].archiveEntry, nullptr);
    EXPECT_EQ(batch[2].archiveEntry, package.getIndex().find("m0"));
    // Both m3 requests point to one entry.
    EXPECT_EQ(batch[4].archiveEntry, batch[5].archiveEntry);
    // The last request is m4, whose data "4" is one byte long.
    EXPECT_EQ(batch[6].archiveEntry->size, 1u);
}

TEST_F(ZipPackageTest, IndexesEveryMemberOfAnArchiveOf100000Members)
{
    auto nameOf = [](int i) { return "f" + std::to_string(i % 97) + "/" + std::to_string(i); };
    {
        zipFile zip = zipOpen64("written.vdz", APPEND_STATUS_CREATE);
        ASSERT_NE(zip, nullptr);
        for (int i = 0; i < 100000; ++i) {
            const std::string name = nameOf(i);
            // Stored one-byte members with no ZIP64 extra field; each holds the first byte of its
            // name, "f".
            ASSERT_EQ(zipOpenNewFileInZip64(zip, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0), ZIP_OK);
            ASSERT_EQ(zipWriteInFileInZip(zip, name.data(), 1), ZIP_OK);
            ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
        }
        const std::string last = "The/Last/Member.TXT";
        // The last member is deflated at level 6, giving 100001 members in all.
        ASSERT_EQ(zipOpenNewFileInZip64(zip, last.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0), ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, "last one", 8), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
        ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
    }
    const std::string written = testsupport::readFile("written.vdz");
    // Both end-record forms are tried. 100001 is above 65535, the largest value of a 16-bit count.
    for (bool zip64 : {true, false}) {
        SCOPED_TRACE(zip64 ? "ZIP64 end records" : "16-bit member count 0xFFFF");
        testsupport::writeFile("many.vdz", withEndRecords(written, 100001, zip64));
        EXPECT_EQ(compareWalks("many.vdz"), "");
        ZipPackage package("many.vdz");
        EXPECT_EQ(package.getIndex().size(), 100001u);
        EXPECT_TRUE(package.fileExists(nameOf(0)));
        EXPECT_TRUE(package.fileExists(nameOf(99999)));
        // Names exist only for i below 100000, and 100000 % 97 = 90 would put it in f90 anyway.
        EXPECT_FALSE(package.fileExists("f0/100000"));
        // Member 65601 lies past what a 16-bit count could reach.
        EXPECT_EQ(readAll(package.getFile(nameOf(65601))), "f");
        EXPECT_EQ(readAll(package.getFile("the\\last\\member.txt")), "last one");
        std::vector<LoadRequest> batch(2);
        batch[0].fileName = "the/last/member.txt";
        batch[1].fileName = nameOf(70000);
        package.sortLoadRequests(batch);
        // The last member's directory number, 100000, is above that of member 70000, so the two
        // requests swap.
        EXPECT_EQ(batch[0].fileName, nameOf(70000));
        ASSERT_NE(batch[1].archiveEntry, nullptr);
        EXPECT_EQ(batch[1].archiveEntry->number, 100000u);
    }
}

TEST_F(ZipPackageTest, DamagedMembersReadAsZerosWhereNothingInflates)
{
    const std::string ten = "0123456789";
    // The raw members carry directory sizes that their data does not bear out.
    writeZip("a.vdz", {{"short.bin", ten, 0, true, 100},          // claims 100 bytes, holds 10
                       {"garbage.bin", "\xff\xff\xff\xff", Z_DEFLATED, true, 50}, // invalid deflate block
                       {"huge.bin", "x", 0, true, 0x80000000u},  // 2 GiB: too large for a stream
                       {"big.bin", "y", 0, true, 0x7FFFFFFFu},   // just below: indexed, never read here
                       {"moved.bin", "moved"},
                       {"good.bin", "good"}});
    // Point moved.bin's local header past the end of the file.
    std::string bytes = testsupport::readFile("a.vdz");
    std::size_t entry = directoryOffset(bytes);
    // Skips four central records. Each is 46 fixed bytes plus the name, extra and comment lengths
    // found at +28, +30 and +32; masking with 0xFFFF reads those 16-bit fields.
    for (int skip = 0; skip < 4; ++skip)
        entry += 46 + (get32(bytes, entry + 28) & 0xFFFF) + (get32(bytes, entry + 30) & 0xFFFF) + (get32(bytes, entry + 32) & 0xFFFF);
    ASSERT_EQ(bytes.substr(entry + 46, 9), "moved.bin");
    // The local header offset at +42 is pointed far past the end of the file.
    put32(bytes, entry + 42, 0x7FFFFF00);
    testsupport::writeFile("a.vdz", bytes);

    ZipPackage package("a.vdz");
    // 0x80000000 is 2^31, so huge.bin is left out of the index, while big.bin (0x7FFFFFFF) stays
    // in.
    EXPECT_FALSE(package.fileExists("huge.bin"));
    ASSERT_TRUE(package.fileExists("big.bin"));
    EXPECT_EQ(package.getFile("big.bin").getSize(), 0x7FFFFFFF);

    // The 10 stored bytes arrive, then zeros up to the claimed 100.
    EXPECT_EQ(readAll(package.getFile("short.bin")), ten + std::string(90, '\0'));
    EXPECT_EQ(readAll(package.getFile("garbage.bin")), std::string(50, '\0'));
    InputStream moved = package.getFile("moved.bin");
    EXPECT_EQ(moved.getSize(), 5);
    // The declared 5 bytes come back as zeros.
    EXPECT_EQ(readAll(moved), std::string(5, '\0'));
    EXPECT_TRUE(moved.isEof());
    // A damaged member does not disturb the next one.
    EXPECT_EQ(readAll(package.getFile("good.bin")), "good");
}

TEST_F(ZipPackageTest, IndexingStopsAtAGarbageDirectoryEntry)
{
    writeZip("a.vdz", {{"one.txt", "1"}, {"two.txt", "2"}, {"three.txt", "3"}});
    std::string bytes = testsupport::readFile("a.vdz");
    const std::size_t first = directoryOffset(bytes);
    // Each record is 46 bytes plus its name, and "one.txt" is 7 bytes long; the ASSERT confirms no
    // extra or comment lies between.
    const std::size_t second = first + 46 + 7;
    ASSERT_EQ(get32(bytes, second), 0x02014b50u);
    // Overwriting the second record's signature leaves only the first member indexed.
    put32(bytes, second, 0x12345678);
    testsupport::writeFile("a.vdz", bytes);

    ZipPackage package("a.vdz");
    EXPECT_EQ(package.getIndex().size(), 1u);
    EXPECT_EQ(readAll(package.getFile("one.txt")), "1");
    EXPECT_FALSE(package.fileExists("two.txt"));
    EXPECT_FALSE(package.fileExists("three.txt"));
}

TEST_F(ZipPackageTest, RandomlyDamagedArchivesNeverBreakTheReader)
{
    writeZip("base.vdz", {{"Data/A.txt", patterned(5000, 3)},
                          {"data/b.bin", patterned(40000, 4), 0},
                          {"c.txt", "c"},
                          {"deep/er/D.txt", patterned(20000, 5)}});
    const std::string base = testsupport::readFile("base.vdz");
    const std::size_t directory = directoryOffset(base);
    std::mt19937 random(11);
    int opened = 0;
    for (int round = 0; round < 300; ++round) {
        std::string bytes = base;
        // Kind 0 hits bytes from the directory onward, kind 1 hits anywhere, and kind 2 truncates
        // to a random shorter length.
        const int kind = round % 3;
        if (kind == 2) {
            bytes.resize(random() % bytes.size());
        } else {
            // Damage the directory and end record, or anywhere in the file.
            const std::size_t from = kind == 0 ? directory : 0;
            // One to four random bytes are overwritten.
            for (int hits = 1 + static_cast<int>(random() % 4); hits > 0; --hits)
                bytes[from + random() % (bytes.size() - from)] = static_cast<char>(random());
        }
        testsupport::writeFile("damaged.vdz", bytes);
        ASSERT_EQ(compareWalks("damaged.vdz"), "") << round;
        ZipPackage package("damaged.vdz");
        const ZipIndex& index = package.getIndex();
        opened += index.empty() ? 0 : 1;
        for (std::size_t i = 0; i < index.size(); ++i) {
            const std::string key(index.keyAt(i));
            InputStream stream = package.getFile(key);
            // The stream size must equal the size the index holds for that member.
            ASSERT_EQ(stream.getSize(), static_cast<int>(index.entryAt(i).size)) << round << " " << key;
            // Damage can claim sizes up to 2 GiB, so only members up to 1 MiB are read through.
            if (stream.getSize() <= (1 << 20)) {
                EXPECT_EQ(readAll(stream).size(), index.entryAt(i).size) << round;
                EXPECT_TRUE(stream.isEof());
            }
        }
    }
    // Most single-byte hits leave the archive readable, so the loop did exercise reads.
    EXPECT_GT(opened, 100);
}

namespace {

// One central-directory record of a crafted archive (no member data: only the index reads it).
struct Record {
    // By default a record claims 10 bytes packed and unpacked, a local header at 0, and a name
    // length equal to the name's own (nameClaim -1).
    Record(std::string name, std::uint32_t size = 10, std::string extra = "", std::string comment = "",
           std::uint32_t packedSize = 10, std::uint32_t localHeader = 0, long nameClaim = -1)
        : name(std::move(name)), size(size), extra(std::move(extra)), comment(std::move(comment)),
          packedSize(packedSize), localHeader(localHeader), nameClaim(nameClaim)
    {
    }
    std::string name;
    std::uint32_t size;
    std::string extra;
    std::string comment;
    std::uint32_t packedSize;
    std::uint32_t localHeader;
    long nameClaim; // the name length the record gives, when not the name's own
};

// The 2-byte id and 2-byte size are written as given, so a block can claim a size its data does
// not have.
std::string extraBlock(std::uint32_t id, std::uint32_t dataSize, const std::string& data)
{
    std::string block;
    append(block, id, 2);
    append(block, dataSize, 2);
    return block + data;
}

std::string u64(std::uint64_t value)
{
    std::string bytes;
    append(bytes, value, 8);
    return bytes;
}

// An archive of only a central directory and an end record claiming count members, with
// prefix bytes in front (as a self-extracting archive has).
std::string craft(const std::vector<Record>& records, const std::string& prefix = "", long count = -1)
{
    std::string directory;
    for (const Record& r : records) {
        // A 46-byte central record: signature, versions, flags, method 0, time and date, CRC,
        // packed size, size, the three lengths, disk, internal and external attributes, and the
        // local header offset.
        for (auto [value, width] : {std::pair<std::uint64_t, int>{0x02014b50, 4}, {45, 2}, {45, 2}, {0, 2}, {0, 2}, {0, 4},
                                    {0, 4}, {r.packedSize, 4}, {r.size, 4},
                                    {r.nameClaim < 0 ? r.name.size() : static_cast<std::uint64_t>(r.nameClaim), 2}, {r.extra.size(), 2},
                                    {r.comment.size(), 2}, {0, 2}, {0, 2}, {0, 4}, {r.localHeader, 4}})
            append(directory, value, width);
        directory += r.name + r.extra + r.comment;
    }
    const std::uint64_t members = count < 0 ? records.size() : static_cast<std::uint64_t>(count);
    std::string bytes = prefix + directory;
    // The end record gives a directory offset of 0 even when a prefix comes first. The last check
    // below shows both members are still indexed with 1000 bytes in front.
    for (auto [value, width] : {std::pair<std::uint64_t, int>{0x06054b50, 4}, {0, 2}, {0, 2}, {members, 2}, {members, 2},
                                {directory.size(), 4}, {0, 4}, {0, 2}})
        append(bytes, value, width);
    return bytes;
}

} // namespace

TEST_F(ZipPackageTest, DirectWalkEqualsTheReadersWalkOnCraftedDirectories)
{
    // A ZIP64 extra block (id 1) holding only an uncompressed size, 123.
    const std::string zip64Size = extraBlock(0x0001, 8, u64(123));
    // ZIP64 order: uncompressed size 77, compressed size 70, local header offset 5.
    const std::string allZip64 = extraBlock(0x0001, 24, u64(77) + u64(70) + u64(5));
    // A ZIP64 block larger than what it gives: the reader does not skip the rest, so the next
    // header is read from inside it, here a second ZIP64 header whose size replaces the first
    // (which was 0xFFFFFFFF again).
    const std::string drifting =
        extraBlock(0x0001, 20, u64(0xFFFFFFFFu) + extraBlock(0x0001, 8, "") + u64(9)) + extraBlock(0x5455, 1, "x");
    struct Case {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"plain", craft({{"a.txt"}, {"B/C.TXT", 5}})},
        {"zip64 size", craft({{"big.bin", 0xFFFFFFFFu, zip64Size}, {"after.txt"}})},
        {"zip64 sizes and offset", craft({{"all.bin", 0xFFFFFFFFu, allZip64, "", 0xFFFFFFFFu, 0xFFFFFFFFu}, {"next.txt"}})},
        {"zip64 block not skipped", craft({{"drift.bin", 0xFFFFFFFFu, drifting}, {"z.txt"}})},
        {"size field 0xFFFFFFFF without a block", craft({{"huge.bin", 0xFFFFFFFFu}, {"fine.txt"}})},
        {"other extra blocks and comments", craft({{"x.txt", 3, extraBlock(0x5455, 5, "12345"), "a comment"}, {"y.txt"}})},
        {"extra block claiming more than its field", craft({{"claim.txt", 4, extraBlock(0x7777, 3000, "")}, {"next.txt"}})},
        {"name past the end of the file", craft({{"first.txt"}, {"last", 7, "", "", 10, 0, 1000}})},
        {"zip64 value read from the end record", craft({{"a.txt"}, {"cut.bin", 0xFFFFFFFFu, extraBlock(0x0001, 0, "")}})},
        {"empty and unnamed members", craft({{"", 4}, {"zero.txt", 0}, {"dir/", 0}, {"named.txt"}})},
        {"name with a zero byte", craft({{std::string("ab\0cd", 5), 2}, {"ab", 3}})},
        {"names of 1023 bytes and more", craft({{std::string(1022, 'n'), 1}, {std::string(1023, 'N'), 2}, {std::string(1500, 'm'), 3},
                                                {std::string(1023, 'm') + "other", 4}})},
        {"bytes in front of the archive", craft({{"one.txt"}, {"two.txt"}}, std::string(1000, 'p'))},
        {"count below the records", craft({{"one.txt"}, {"two.txt"}, {"three.txt"}}, "", 2)},
        {"count above the records", craft({{"one.txt"}, {"two.txt"}}, "", 5)},
        {"count 0xFFFF walks to the end", craft({{"one.txt"}, {"two.txt"}}, "", 0xFFFF)},
        {"equal keys", craft({{"Same.txt", 1}, {"other", 2}, {"SAME.TXT", 3}, {"after", 4}, {"other", 5}, {"last", 6}})},
    };
    // Each crafted case only has to give equal results from both walks; what those results are is
    // checked just for the cases below.
    for (const Case& c : cases) {
        testsupport::writeFile("crafted.vdz", c.bytes);
        EXPECT_EQ(compareWalks("crafted.vdz"), "") << c.label;
    }

    // What the walks agree on, where it matters to the launcher.
    testsupport::writeFile("crafted.vdz", craft({{"big.bin", 0xFFFFFFFFu, zip64Size}, {"after.txt"}}));
    ZipPackage zip64("crafted.vdz");
    EXPECT_TRUE(zip64.fileExists("after.txt"));
    // Both outcomes are accepted; which one applies depends on whether the reader takes the ZIP64
    // size.
    if (readerAppliesZip64Sizes()) {
        ASSERT_TRUE(zip64.fileExists("big.bin"));
        EXPECT_EQ(zip64.getIndex().find("big.bin")->size, 123u);
    } else {
        EXPECT_FALSE(zip64.fileExists("big.bin"));
    }
    testsupport::writeFile("crafted.vdz", craft({{"first.txt"}, {"last", 7, "", "", 10, 0, 1000}}));
    // A record whose name would run past the end of the file is dropped, leaving first.txt.
    EXPECT_EQ(ZipPackage("crafted.vdz").getIndex().size(), 1u);
    testsupport::writeFile("crafted.vdz", craft({{"one.txt"}, {"two.txt"}}, std::string(1000, 'p')));
    EXPECT_EQ(ZipPackage("crafted.vdz").getIndex().size(), 2u);
}

namespace {

// An archive whose directory is large enough to be indexed in the background, with
// extra members named in extras; every member holds its archive's label.
void writeLargeArchive(const std::string& path, const std::string& label, const std::vector<std::string>& extras)
{
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    std::vector<std::string> names = extras;
    // Four thousand long filler names follow the extras, enough to be indexed in the background.
    for (int i = 0; i < 4000; ++i)
        names.push_back("data/filler/" + label + "/some/deeper/folder/member_number_" + std::to_string(i) + ".bin");
    for (const std::string& name : names) {
        ASSERT_EQ(zipOpenNewFileInZip64(zip, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0), ZIP_OK);
        // Every member holds its archive's label, so a read shows which archive answered.
        ASSERT_EQ(zipWriteInFileInZip(zip, label.data(), static_cast<unsigned>(label.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

} // namespace

TEST_F(ZipPackageTest, ArchivesIndexedConcurrentlyKeepTheirPriorities)
{
    writeLargeArchive("data1.vdz", "one", {"shared/all.txt", "shared/one-three.txt", "only/one.txt"});
    writeLargeArchive("data2.vdz", "two", {"shared/all.txt", "only/two.txt"});
    writeLargeArchive("data3.vdz", "three", {"shared/all.txt", "shared/one-three.txt"});
    writeLargeArchive("data4.vdz", "four", {"Shared/ALL.txt"});
    // Three rounds, each with a fresh manager.
    for (int round = 0; round < 3; ++round) {
        FilePackageManager manager;
        for (int n = 1; n <= 4; ++n)
            manager.addPackage(std::make_shared<ZipPackage>("data" + std::to_string(n) + ".vdz"), n);
        // Lookups right after construction wait for the indexes they need.
        EXPECT_EQ(readAll(manager.getFile("shared\\all.txt")), "four");
        // This name is in data1 and data3; data3 wins.
        EXPECT_EQ(readAll(manager.getFile("shared/one-three.txt")), "three");
        EXPECT_EQ(readAll(manager.getFile("only/one.txt")), "one");
        EXPECT_EQ(readAll(manager.getFile("only/two.txt")), "two");
        EXPECT_EQ(readAll(manager.getFile("data/filler/two/some/deeper/folder/member_number_3999.bin")), "two");
        // A name in no archive gives an end-of-file stream.
        EXPECT_TRUE(manager.getFile("only/five.txt").isEof());
    }
    // A package destroyed while its index is being built waits for it.
    for (int n = 1; n <= 4; ++n)
        ZipPackage("data" + std::to_string(n) + ".vdz");
    ZipPackage package("data3.vdz");
    // 4000 filler members plus the two extras of data3.
    EXPECT_EQ(package.getIndex().size(), 4002u);
}
