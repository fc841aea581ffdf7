// Reading the text configuration format: the line rules, groups and their headers, base
// groups, the ends of reading, merging and stream extraction.
#include "ParserTestSupport.h"

#include "TestSupport.h"
#include "filesystem/Streams.h"
#include "parser/ReaderWork.h"

#include <gtest/gtest.h>

using tarnwick::editor::Parser;
using tarnwick::editor::ParserGroup;
using parsertest::dump;

namespace {

// Builds a fresh parser without warnings for each text and returns the dump. Judging by the cases,
// the dump lists values as "k=v;" in byte order, then lines quoted in input order, then groups as
// "Name{...}".
std::string readDump(const std::string& text)
{
    Parser parser(false, false);
    parser.readBuffer(text.data(), text.size());
    return dump(parser.getRootGroup());
}

// The name is printed when a case fails, and the input may hold bytes such as NUL, so it is a
// std::string.
struct ReadCase {
    const char* name;
    std::string input;
    std::string expected;
};

class ReadsAs : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadsAs, Tree)
{
    EXPECT_EQ(readDump(GetParam().input), GetParam().expected) << GetParam().name;
}

// Each expected dump lists values first, then lines, then groups, whatever the input order. For
// example, in "B : A", B starts as a copy of A; its body then replaces y with 3 and appends "more"
// after A's "line".
const ReadCase readCases[] = {
    {"values and lines without groups", "b = 2\nfree line\na = 1", "a=1;b=2;\"free line\";"},
    {"whitespace around the equals sign is insignificant", " \t key \t=\t value with  inner space \t\n",
     "key=value with  inner space;"},
    {"key without text", "key =\n", "key=;"},
    {"line starting with equals is a free line", "= text\n", "\"= text\";"},
    {"less-than line stays a line despite its equals sign", "<tag a=b>\n", "\"<tag a=b>\";"},
    {"further equals signs belong to the text", "k = a = b\n", "k=a = b;"},
    {"comment after a value is cut", "k = 1 // note\n", "k=1;"},
    {"comment-only line is skipped", "// only a note\nk = 1\n", "k=1;"},
    {"two slashes inside a text start a comment", "url = http://host\n", "url=http:;"},
    {"a single slash is kept", "path = a/b\n", "path=a/b;"},
    {"the same key twice keeps the second text", "k = 1\nk = 2\n", "k=2;"},
    {"carriage returns anywhere are dropped", "a = 1\r\nb\r = 2\r\n\r\nc = x\ry\n", "a=1;b=2;c=xy;"},
    {"a carriage return between slashes still makes a comment", "k = 1 /\r/ note\n", "k=1;"},
    {"NUL bytes at the ends are whitespace", std::string("k = 1\0\0\n\0", 9), "k=1;"},
    {"group on two lines", "G\n{\nk = 1\n}\n", "G{k=1;}"},
    {"indentation and header whitespace", "  G  \n   {\n     k = 1\n   }\n", "G{k=1;}"},
    {"name and brace on one line make a free line; the body belongs to the enclosing group",
     "Outer\n{\nInner {\nk = 1\n}\nafter = 2\n", "after=2;Outer{k=1;\"Inner {\";}"},
    {"rest of a brace line is ignored", "G\n{ ignored\nk = 1\n} also ignored\nm = 2\n", "m=2;G{k=1;}"},
    {"brace right after a closing brace opens a group with an empty name", "A\n{\n}\n{\nk = 1\n}\n", "{k=1;}A{}"},
    {"a brace on the first line opens nothing; its closing brace ends reading", "{\nk = 1\n}\nm = 2\n", "k=1;"},
    {"empty body", "A\n{\n}\nk = 1\n", "k=1;A{}"},
    {"body that starts with a closing brace ignores the rest of it", "A\n{\n}x = 1\nk = 2\n", "k=2;A{}"},
    {"nested groups", "A\n{\nB\n{\nC\n{\nk = 1\n}\n}\n}\n", "A{B{C{k=1;}}}"},
    {"group left open is closed at the end", "A\n{\nB\n{\nk = 1", "A{B{k=1;}}"},
    {"a stray top-level closing brace ends reading", "a = 1\n}\nb = 2\nG\n{\n}\n", "a=1;"},
    {"a later group of the same name replaces the earlier one", "G\n{\na = 1\n}\nG\n{\nb = 2\n}\n", "G{b=2;}"},
    {"base group copied before the body", "A\n{\nx = 1\ny = 2\nline\nS\n{\ns = 1\n}\n}\nB : A\n{\ny = 3\nmore\n}\n",
     "A{x=1;y=2;\"line\";S{s=1;}}B{x=1;y=3;\"line\";\"more\";S{s=1;}}"},
    {"header spacing around the colon", "A\n{\nx = 1\n}\nB\t:  A  \n{\n}\n", "A{x=1;}B{x=1;}"},
    {"base names the latest definition so far", "A\n{\nx = 1\n}\nA\n{\ny = 2\n}\nB : A\n{\n}\nA\n{\nz = 3\n}\n",
     "A{z=3;}B{y=2;}"},
    {"each lookup names the latest definition before it",
     "A\n{\nx = 1\n}\nB : A\n{\n}\nA\n{\ny = 2\n}\nC : A\n{\n}\n", "A{y=2;}B{x=1;}C{y=2;}"},
    {"base defined later copies nothing", "B : A\n{\ny = 3\n}\nA\n{\nx = 1\n}\n", "A{x=1;}B{y=3;}"},
    {"base naming no sibling is ignored", "B : Missing\n{\ny = 3\n}\n", "B{y=3;}"},
    {"base is looked up among siblings only", "A\n{\nx = 1\n}\nOuter\n{\nB : A\n{\n}\n}\n", "A{x=1;}Outer{B{}}"},
    {"a header naming itself as base extends the earlier group", "G\n{\na = 1\n}\nG : G\n{\nb = 2\n}\n", "G{a=1;b=2;}"},
    {"header starting with a colon keeps the whole header as name", "x\n{\nk = 1\n}\n:x\n{\n}\n", ":x{k=1;}x{k=1;}"},
    {"a lone brace line before a closing brace is not stored", "A\n{\n{\n}\nk = 1\n", "k=1;A{}"},
    {"any line before a brace is a header, a value line too", "k = 1\n{\n}\n", "k = 1{}"},
    {"keys and names in byte order, high bytes last",
     "b = 1\n\xC3\xA9 = 2\nB = 3\nab = 4\na = 5\n", "B=3;a=5;ab=4;b=1;\xC3\xA9=2;"},
    {"empty input", "", ""},
    {"only whitespace and comments", " \n\t\r\n// x\n", ""},
};

// Generates one Tree test for each entry of readCases.
INSTANTIATE_TEST_SUITE_P(Cases, ReadsAs, ::testing::ValuesIn(readCases));

TEST(ParserRead, ByteOrderMarkAtTheStartIsSkipped)
{
    // The three-byte mark is skipped only at the very start of a buffer. Two bytes of it are not a
    // mark and make a free line.
    EXPECT_EQ(readDump("\xEF\xBB\xBFkey = 1\n"), "key=1;");
    EXPECT_EQ(readDump("\xEF\xBB\xBFGroup\n{\nk = 1\n}\n"), "Group{k=1;}");
    // Elsewhere the bytes are ordinary content.
    EXPECT_EQ(readDump("a = 1\n\xEF\xBB\xBFkey = 1\n"), "a=1;\xEF\xBB\xBFkey=1;");
    EXPECT_EQ(readDump("\xEF\xBB"), "\"\xEF\xBB\";");
}

TEST(ParserRead, SecondFileMergesIntoTheTree)
{
    Parser parser(false, false);
    std::string first = "a = 1\nb = 1\nline one\nG\n{\nold = 1\n}\nH\n{\nh = 1\n}\n";
    // The second buffer starts with a byte order mark again, which is skipped too, since the start
    // of each read counts.
    std::string second = "\xEF\xBB\xBF" "b = 2\nc = 2\nline two\nG\n{\nnew = 2\n}\nH : H\n{\nh2 = 2\n}\n";
    parser.readBuffer(first.data(), first.size());
    const std::string& b = parser.getRootGroup().getValue("b");
    parser.readBuffer(second.data(), second.size());
    // After merging, values are replaced or added, lines are appended, G is replaced wholesale,
    // and "H : H" extends the earlier H.
    EXPECT_EQ(dump(parser.getRootGroup()), "a=1;b=2;c=2;\"line one\";\"line two\";G{new=2;}H{h=1;h2=2;}");
    EXPECT_EQ(b, "2") << "a redefined value keeps its place in memory";
    EXPECT_EQ(parsertest::entryOf(parser.getRootGroup(), "b").flags, 0u) << "and loses its referenced bit";
}

// Finding a header's base costs about the same whether or not the base exists, so the work of
// a file of "name : base" groups grows with the number of groups, not with its square.
TEST(ParserRead, BaseLookupWorkGrowsLinearlyWithTheGroups)
{
    // Every group derives from x. The names g1000000… all have seven digits, so byte order equals
    // numeric order. The shared readerWork() counter is reset before each parse.
    const auto lookupSteps = [](int groups, bool baseExists) {
        std::string text = baseExists ? "x\n{\nk = 1\n}\n" : "";
        for (int i = 0; i < groups; ++i)
            text += "g" + std::to_string(1000000 + i) + " : x\n{\n}\n";
        tarnwick::editor::readerWork() = tarnwick::editor::ReaderWork();
        Parser parser(false, false);
        parser.readBuffer(text.data(), text.size());
        EXPECT_EQ(parser.getRootGroup().getSubGroupCount(), groups + (baseExists ? 1 : 0));
        return tarnwick::editor::readerWork().baseLookupSteps;
    };
    for (const bool baseExists : {false, true}) {
        const std::uint64_t small = lookupSteps(2000, baseExists);
        const std::uint64_t large = lookupSteps(16000, baseExists);
        // Eight times the groups: a lookup among all earlier groups would take 64 times the
        // work; an index takes eight times plus a logarithmic factor.
        EXPECT_GT(small, 0u);
        // With logarithmic lookups, 8 × log2(16000) / log2(2000) is about 8 × 14 / 11, roughly
        // 10.2 times the work, which falls under the bound of 12.
        EXPECT_LT(large, 12 * small) << "base exists: " << baseExists;
        // 16000 × 64 is 1,024,000 steps in total, 64 per group.
        EXPECT_LT(large, 16000u * 64u) << "base exists: " << baseExists; // a logarithmic number per group
    }
}

TEST(ParserRead, LargeUnorderedGroupsWithRepeatedKeys)
{
    // More keys than the small-group sort handles, in falling order, with repeats.
    std::string text = "G\n{\n";
    // Keys go from k159 down to k100. When i is a multiple of 3, k(101+i), written in the previous
    // round, is defined again, and S0 or S1 is redefined.
    for (int i = 59; i >= 0; --i) {
        text += "k" + std::to_string(100 + i) + " = first\n";
        if (i % 3 == 0) {
            text += "k" + std::to_string(100 + i + 1) + " = again" + std::to_string(i) + "\n";
            text += "S" + std::to_string(i % 2) + "\n{\nv = " + std::to_string(i) + "\n}\n";
        }
    }
    text += "}\n";
    Parser parser(false, false);
    parser.readBuffer(text.data(), text.size());
    const ParserGroup& group = parser.getRootGroup().getSubGroup("G");
    ASSERT_EQ(group.getValueCount(), 60);
    for (int i = 0; i < 60; ++i) {
        EXPECT_EQ(group.getValueKey(i), "k" + std::to_string(100 + i));
        // k(100+i+1) for i = 0, 3, ... was redefined after its first definition.
        std::string expected = (i % 3 == 1) ? "again" + std::to_string(i - 1) : "first";
        EXPECT_EQ(group.getValue(group.getValueKey(i)), expected) << i;
    }
    // The last definition of each sub-group wins. Going down from 59, the last even multiple of 3
    // is 0 (S0 gets v=0) and the last odd one is 3 (S1 gets v=3).
    EXPECT_EQ(dump(group).substr(dump(group).find("S0{")), "S0{v=0;}S1{v=3;}");
}

TEST(ParserRead, FlagsFollowWarnMissingKeys)
{
    const std::string text = "a = 1\nG\n{\nb = 2\nI\n{\n}\n}\nB : G\n{\n}\n";
    for (bool warn : {false, true}) {
        Parser parser(false, warn);
        // "set" is created before the read and keeps only kReferencedFlag. Every group and entry
        // that is read, including b copied into B through its base, carries exactly the warning
        // flag, or 0 without it.
        parser.getRootGroup().setValue("set", "x");
        parser.readBuffer(text.data(), text.size());
        const std::uint32_t expected = warn ? tarnwick::editor::kWarnMissingKeyFlag : 0;
        const ParserGroup& root = parser.getRootGroup();
        EXPECT_EQ(root.getFlags(), expected);
        EXPECT_EQ(root.getSubGroup("G").getFlags(), expected);
        EXPECT_EQ(root.getSubGroup("G").getSubGroup("I").getFlags(), expected);
        EXPECT_EQ(root.getSubGroup("B").getFlags(), expected);
        EXPECT_EQ(parsertest::entryOf(root, "a").flags, expected) << "read entries start unreferenced";
        EXPECT_EQ(parsertest::entryOf(root.getSubGroup("B"), "b").flags, expected);
        EXPECT_EQ(parsertest::entryOf(root, "set").flags, tarnwick::editor::kReferencedFlag);
    }
}

TEST(ParserRead, StreamExtractionReadsTheWholeStream)
{
    Parser parser(false, true);
    tarnwick::filesystem::InputStream in = parsertest::memoryStream("G\r\n{\r\n  k = v\r\n}\r\n");
    // Extraction returns the same stream and reads until it is at its end; the "\r\n" endings read
    // like "\n".
    tarnwick::filesystem::InputStream& result = in >> parser;
    EXPECT_EQ(&result, &in);
    EXPECT_TRUE(in.isEof());
    EXPECT_EQ(dump(parser.getRootGroup()), "G{k=v;}");

    // A temporary stream, a file on disk, a missing file and a default (bufferless) stream.
    parsertest::memoryStream("x = 1\n") >> parser;
    testsupport::ScratchDir scratch;
    testsupport::writeFile("file.txt", "y = 2\n");
    tarnwick::filesystem::createInputFileStream("file.txt") >> parser;
    tarnwick::filesystem::createInputFileStream("missing.txt") >> parser;
    tarnwick::filesystem::InputStream none;
    none >> parser;
    EXPECT_EQ(dump(parser.getRootGroup()), "x=1;y=2;G{k=v;}");
    EXPECT_EQ(parser.getRootGroup().getFlags(), tarnwick::editor::kWarnMissingKeyFlag);
}

} // namespace

namespace {

// The reader takes its input in blocks; lines, headers, carriage returns and comments that
// straddle block boundaries, and a line longer than a block, read as anywhere else.
TEST(ParserRead, LongInputReadsAlikeAcrossBlockBoundaries)
{
    std::string text = "\xEF\xBB\xBF";
    // The 200,000-character value forces a line longer than any single block. With 400 groups the
    // input exceeds 4 × 64 KiB = 262,144 bytes.
    std::string longText(200000, 'x');
    text += "long = " + longText + "\n";
    const int groups = 400;
    const int keysPerGroup = 60;
    for (int g = 0; g < groups; ++g) {
        text += "Group" + std::to_string(g) + (g % 3 == 0 ? "\r\n" : "\n") + "{\n";
        for (int k = 0; k < keysPerGroup; ++k) {
            // Keys are indented 0 to 6 spaces, carry a "\r" before " =" that must be dropped, and
            // every fifth key has a comment whose slashes are split by "\r". Every third group
            // header ends in "\r\n".
            text += std::string(static_cast<std::size_t>(k % 7), ' ') + "key" + std::to_string(k) + "\r = " +
                    "value" + std::to_string(g * keysPerGroup + k) + (k % 5 == 0 ? " // note /\r/ more" : "") + "\r\n";
        }
        text += "}\n";
    }
    ASSERT_GT(text.size(), 4u * 64u * 1024u);

    // Both input paths, the direct buffer and a stream, must build the same tree.
    for (bool viaStream : {false, true}) {
        Parser parser(false, false);
        if (viaStream) {
            parsertest::memoryStream(text) >> parser;
        } else {
            parser.readBuffer(text.data(), text.size());
        }
        const ParserGroup& root = parser.getRootGroup();
        EXPECT_EQ(root.getValue("long"), longText);
        ASSERT_EQ(root.getSubGroupCount(), groups);
        for (int g = 0; g < groups; ++g) {
            const ParserGroup& group = root.getSubGroup("Group" + std::to_string(g));
            ASSERT_EQ(group.getValueCount(), keysPerGroup) << g;
            for (int k = 0; k < keysPerGroup; ++k) {
                ASSERT_EQ(group.getValue("key" + std::to_string(k)), "value" + std::to_string(g * keysPerGroup + k));
            }
        }
    }
}

} // namespace

namespace {

// Serves bytes like a memory stream and remembers the largest read asked of it: the reader
// asks for as much as its line buffer has room for.
class MeasuredBuffer : public tarnwick::filesystem::IInputStreamBuffer {
public:
    explicit MeasuredBuffer(std::string bytes) : bytes(std::move(bytes)) {}
    unsigned char readByte() override
    {
        // Past the end it returns 0 instead of failing.
        return position < bytes.size() ? static_cast<unsigned char>(bytes[position++]) : 0;
    }
    bool isEof() override { return position >= bytes.size(); }
    int getSize() override { return static_cast<int>(bytes.size()); }
    int getModifyTime() override { return 0; }
    void read(unsigned char* data, int n) override
    {
        // Records every requested size, even one larger than what is left. The copy is limited to
        // the remaining bytes, and a negative n copies nothing.
        largestRead = std::max(largestRead, n);
        const size_t count = std::min(bytes.size() - position, static_cast<size_t>(std::max(n, 0)));
        std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(position),
                  bytes.begin() + static_cast<std::ptrdiff_t>(position + count), data);
        position += count;
    }
    int largestRead = 0;

private:
    std::string bytes;
    size_t position = 0;
};

} // namespace

// Runs of NUL bytes (and other blanks) between lines are no line: however long they are, the
// reader's buffer stays as small as the real lines need.
TEST(ParserStreamTest, LongRunsOfNulBytesDoNotGrowTheLineBuffer)
{
    const std::string nuls(8 << 20, '\0');
    // Holds three 8 MiB runs of NUL bytes and a 3 MiB run of spaces around two short lines.
    const std::string input = nuls + "a = 1\n" + nuls + std::string(3 << 20, ' ') + "b = 2\r\n" + nuls;
    auto buffer = std::make_shared<MeasuredBuffer>(input);
    Parser parser(false, false);
    tarnwick::filesystem::InputStream(buffer) >> parser;
    EXPECT_EQ(dump(parser.getRootGroup()), "a=1;b=2;");
    // No read asked for more than 256 KiB, so the buffer never grew to hold a run of NUL bytes or
    // spaces.
    EXPECT_LE(buffer->largestRead, 256 << 10);
}
