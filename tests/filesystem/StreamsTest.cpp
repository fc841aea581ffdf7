// Disk-file streams: end-of-file rules, short reads and output truncation.
#include "filesystem/Streams.h"

#include "PlatformFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

using namespace tarnwick::filesystem;

namespace {
// Each test works in a fresh scratch directory, and the relative paths below are taken to resolve
// inside it.
struct StreamsTest : ::testing::Test {
    testsupport::ScratchDir scratch;
};
} // namespace

TEST_F(StreamsTest, MissingAndEmptyFilesAreAtTheirEnd)
{
    testsupport::writeFile("empty.txt", "");
    for (const char* name : {"missing.txt", "empty.txt"}) {
        InputStream in = createInputFileStream(name);
        EXPECT_TRUE(in.isEof()) << name;
        EXPECT_EQ(in.getSize(), 0) << name;
        // Reading past the end yields 0 rather than failing.
        EXPECT_EQ(in.readByte(), 0) << name;
    }
}

TEST_F(StreamsTest, ByteReadsCloseOnlyPastTheEnd)
{
    testsupport::writeFile("abc.txt", "abc");
    InputStream in = createInputFileStream("abc.txt");
    EXPECT_EQ(in.getSize(), 3);
    EXPECT_EQ(in.readByte(), 'a');
    EXPECT_EQ(in.readByte(), 'b');
    EXPECT_EQ(in.readByte(), 'c');
    EXPECT_FALSE(in.isEof());
    // The three bytes leave the stream open; only the fourth read, past the end, sets end-of-file,
    // and the size then reads as 0.
    EXPECT_EQ(in.readByte(), 0);
    EXPECT_TRUE(in.isEof());
    EXPECT_EQ(in.getSize(), 0);
}

TEST_F(StreamsTest, BlockReadsExactAndOverlong)
{
    testsupport::writeFile("abc.txt", "abc");
    unsigned char data[5] = {9, 9, 9, 9, 9};
    InputStream exact = createInputFileStream("abc.txt");
    // Reading exactly the remaining bytes does not set end-of-file; asking for 4 with 3 left does,
    // copies the 3 and leaves data[3] and data[4] as they were.
    exact.read(data, 3);
    EXPECT_FALSE(exact.isEof());

    InputStream longer = createInputFileStream("abc.txt");
    longer.read(data, 4);
    EXPECT_TRUE(longer.isEof());
    EXPECT_EQ(std::vector<unsigned char>(data, data + 5), (std::vector<unsigned char>{'a', 'b', 'c', 9, 9}));
    // Reading a closed disk-file buffer zero-fills; an empty buffer leaves the data alone.
    longer.read(data, 2);
    // The read on the closed stream zeroed data[0] and data[1] only.
    EXPECT_EQ(data[0], 0);
    EXPECT_EQ(data[1], 0);
    EXPECT_EQ(data[2], 'c');
    // EmptyBuffer backs a stream with no data at all, so the read must leave data untouched.
    InputStream empty(std::make_shared<EmptyBuffer>());
    data[0] = 7;
    empty.read(data, 2);
    EXPECT_EQ(data[0], 7);
}

TEST_F(StreamsTest, ModifyTimes)
{
    EXPECT_EQ(getFileModifyTime("missing.txt"), -1);
    testsupport::writeFile("a.txt", "x");
    const int time = getFileModifyTime("a.txt");
    EXPECT_GT(time, 1500000000);
    // The stream reports the same modify time as getFileModifyTime for the same file.
    EXPECT_EQ(createInputFileStream("a.txt").getModifyTime(), time);
}

TEST_F(StreamsTest, OutputStreamTruncatesAndWritesBytes)
{
    testsupport::writeFile("out.txt", "old content");
    { OutputStream out = createOutputFileStream("out.txt"); }
    EXPECT_EQ(testsupport::readFile("out.txt"), "");
    {
        OutputStream out = createOutputFileStream("out.txt");
        // writeByte returns the stream, so calls chain; the bytes land as written.
        out.writeByte('a').writeByte('\n').writeByte('b');
    }
    EXPECT_EQ(testsupport::readFile("out.txt"), "a\nb");
    // A folder that does not exist: bytes are dropped, nothing is created.
    {
        OutputStream lost = createOutputFileStream("nowhere/out.txt");
        lost.writeByte('x');
    }
    // The failed open creates no folder on the way.
    EXPECT_FALSE(testsupport::fileExists("nowhere"));
}

TEST_F(StreamsTest, DirectoriesReadAsMissing)
{
    std::filesystem::create_directory("folder");
    InputStream in = createInputFileStream("folder");
    EXPECT_TRUE(in.isEof());
    EXPECT_EQ(in.getSize(), 0);
    // A directory has no modify time, just as a missing file has none.
    EXPECT_EQ(getFileModifyTime("folder"), -1);
}

TEST_F(StreamsTest, UnreadableFilesReadAsMissing)
{
    testsupport::writeFile("locked.txt", "data");
    testsupport::ReadBlock block("locked.txt");
    // As root the block has no effect, so the test skips instead of failing.
    if (!block.active())
        GTEST_SKIP() << "this process can read a file without permissions (root)";
    InputStream in = createInputFileStream("locked.txt");
    EXPECT_TRUE(in.isEof());
    EXPECT_EQ(in.getSize(), 0);
    EXPECT_EQ(getFileModifyTime("locked.txt"), -1);
}

TEST_F(StreamsTest, FilesOfTwoGibibytesOrMoreReadAsMissing)
{
    const struct {
        std::int64_t size;
        bool readable;
    } cases[] = {
        {INT_MAX, true},
        {std::int64_t(1) << 31, false},
        // Would surface as size 5 if the length were cut to 32 bits.
        {(std::int64_t(1) << 32) + 5, false},
    };
    for (const auto& c : cases) {
        // The same file is made again for each case; being sparse, even 4 GiB takes almost no disk
        // space.
        ASSERT_TRUE(testsupport::makeSparseFile("big.bin", c.size)) << c.size;
        InputStream in = createInputFileStream("big.bin");
        EXPECT_EQ(in.isEof(), !c.readable) << c.size;
        EXPECT_EQ(in.getSize(), c.readable ? INT_MAX : 0) << c.size;
        // The readable case also reads 0, since a sparse file's bytes read as zero.
        EXPECT_EQ(in.readByte(), 0) << c.size;
    }
}

TEST_F(StreamsTest, MemoryStreamsReadLikeArchiveMembers)
{
    InputStream in = createMemoryInputStream("abc");
    EXPECT_EQ(in.getSize(), 3);
    EXPECT_EQ(in.readByte(), 'a');
    unsigned char data[4] = {9, 9, 9, 9};
    // Only 'b' and 'c' remain, so two bytes are copied and the last two keep their 9s.
    in.read(data, 4);
    EXPECT_EQ(std::vector<unsigned char>(data, data + 4), (std::vector<unsigned char>{'b', 'c', 9, 9}));
    EXPECT_TRUE(in.isEof());
    // At the end, reads leave the destination as it was; a negative size does nothing.
    in.read(data, 2);
    in.read(data, -1);
    EXPECT_EQ(data[0], 'b');
    // An empty memory stream is at its end from the start.
    EXPECT_TRUE(createMemoryInputStream("").isEof());
}
