// The check for keys that were never read: its warning text, its order and its switch.
#include "ParserTestSupport.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using tarnwick::editor::Parser;

namespace {

const std::string prefix = "WARNING: parser_unreferenced_check_walk - Unreferenced parser group key ";

TEST(ParserUnreferenced, DestructionReportsUnreadKeysChildrenFirst)
{
    testsupport::ScratchDir scratch;
    parsertest::LogCapture log;
    {
        // The first constructor argument turns the check on; the next test passes false there and
        // gets no report.
        Parser parser(true, false);
        const std::string text = "z = 1\nread = 1\na = 1\n"
                                 "B\n{\nb = 1\nDeep\n{\nd = 1\n}\n}\n"
                                 "A\n{\nx = 1\nused = 1\n}\n";
        parser.readBuffer(text.data(), text.size());
        // Reading a key marks it as referenced; a key written into a newly created group and a
        // lookup of a missing key add no report.
        parser.getRootGroup().getValue("read");
        parser.getRootGroup().getSubGroup("A").getValue("used");
        parser.getRootGroup().getSubGroup("Created").setValue("written", "1");
        parser.getRootGroup().getSubGroup("A").getValue("never there");
    }
    // The report comes when the parser is destroyed, with each group's children before its own
    // keys and keys and groups in alphabetical order: A's x, then B's Deep d, then B's b, then
    // root's a and z.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{prefix + "\"x\".", prefix + "\"d\".", prefix + "\"b\".",
                                                     prefix + "\"a\".", prefix + "\"z\"."}));
}

TEST(ParserUnreferenced, NothingIsReportedWithoutTheSwitch)
{
    testsupport::ScratchDir scratch;
    parsertest::LogCapture log;
    {
        // The first flag is off, so nothing is logged whatever the second flag does.
        Parser parser(false, true);
        const std::string text = "a = 1\nG\n{\nb = 2\n}\n";
        parser.readBuffer(text.data(), text.size());
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST(ParserUnreferenced, RereadingAKeyClearsItsReferencedBit)
{
    testsupport::ScratchDir scratch;
    parsertest::LogCapture log;
    {
        Parser parser(true, false);
        parser.readBuffer("k = 1\n", 6);
        parser.getRootGroup().getValue("k");
        // Reading the buffer again stores k anew, which loses its referenced mark, so k is
        // reported although it was read once.
        parser.readBuffer("k = 2\n", 6);
    }
    EXPECT_EQ(log.lines(), std::vector<std::string>{prefix + "\"k\"."});
}

} // namespace
