// The reader's observer: what it is told about groups, values, free lines and dropped input,
// at which lines, also past the reader's block boundary; and that observing changes nothing.
#include "ParserTestSupport.h"

#include "filesystem/Streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using tarnwick::editor::Parser;
using tarnwick::editor::ParserReadObserver;

namespace {

// Writes each event as "<what> <text> @<line>", lines counted in the bytes read.
class Recorder : public ParserReadObserver {
public:
    explicit Recorder(const std::string& bytes) : bytes(bytes) {}

    void groupOpened(std::string_view name, std::size_t offset) override { add("open " + std::string(name), offset); }
    void groupClosed(std::size_t offset, bool atEnd) override { add(atEnd ? "unclosed" : "close", offset); }
    void valueRead(std::string_view key, std::size_t offset) override { add("value " + std::string(key), offset); }
    void lineRead(std::string_view line, std::size_t offset) override { add("line " + std::string(line), offset); }
    void dropped(Dropped what, std::string_view line, std::size_t offset) override
    {
        const char* kind = what == Dropped::textAfterBrace   ? "after-brace "
                           : what == Dropped::strayOpenBrace ? "stray-open "
                                                             : "stray-close ";
        add(kind + std::string(line), offset);
    }

    std::vector<std::string> events;

private:
    void add(const std::string& event, std::size_t offset)
    {
        const std::size_t end = std::min(offset, bytes.size());
        const auto line = 1 + std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(end), '\n');
        events.push_back(event + " @" + std::to_string(line));
    }
    const std::string& bytes;
};

std::vector<std::string> observe(const std::string& bytes)
{
    Recorder recorder(bytes);
    Parser parser(false, false);
    parser.setReadObserver(&recorder);
    parser.readBuffer(bytes.data(), bytes.size());
    return recorder.events;
}

using Events = std::vector<std::string>;

TEST(ParserReadObserverTest, TellsWhatTheReaderMakesOfEachLine)
{
    struct Case {
        const char* input;
        Events expected;
    };
    const Case cases[] = {
        {"a = 1\r\nGroup // comment\n{\n\n   key = x\n   free line\n   Inner\n   {\n   }\n}\n",
         {"value a @1", "open Group @2", "value key @5", "line free line @6", "open Inner @7", "close @9",
          "close @10"}},
        // End of input closes the open groups; the last line of the body is still stored.
        {"Outer\n{\n   Inner\n   {\n      k = 1\n", {"open Outer @1", "open Inner @3", "value k @5", "unclosed @6",
                                                   "unclosed @6"}},
        // A "}" outside every group ends reading; so does one on the first line.
        {"a = 1\n}\nb = 2\n", {"value a @1", "stray-close } @2"}},
        {"}\nb = 2\n", {"stray-close } @1"}},
        // Text behind a brace is dropped; so is a "{" that follows another.
        {"G\n{ x = 1\ny = 2\n} z\n", {"open G @1", "after-brace { x = 1 @2", "value y @3", "close @4",
                                     "after-brace } z @4"}},
        {"G\n{\n{\ny = 2\n}\n", {"open G @1", "stray-open { @3", "value y @4", "close @5"}},
        {"E\n{\n}\n", {"open E @1", "close @3"}},
        {"E\n{\n} trailing\n", {"open E @1", "close @3", "after-brace } trailing @3"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(observe(c.input), c.expected) << c.input;
}

TEST(ParserReadObserverTest, LinesStayRightPastTheReadersBlock)
{
    // 70,000 lines of filler push the group past the first 64 KiB block, and a long line
    // makes the block grow.
    std::string bytes(70000, '\n');
    bytes += "Group\n{\n   " + std::string(100000, 'x') + " = 1\n   after = 2\n}\n";
    EXPECT_EQ(observe(bytes), (Events{"open Group @70001", "value " + std::string(100000, 'x') + " @70003",
                                      "value after @70004", "close @70005"}));
}

TEST(ParserReadObserverTest, ObservingReadsTheSameTree)
{
    const std::string bytes = "a = 1\nG : a\n{\n   k = v\n   line\n}\nH\n{\n   G\n   {\n      z = 1\n";
    Parser plain(false, false);
    plain.readBuffer(bytes.data(), bytes.size());
    Recorder recorder(bytes);
    Parser observed(false, false);
    observed.setReadObserver(&recorder);
    observed.readBuffer(bytes.data(), bytes.size());
    EXPECT_EQ(parsertest::dump(observed.getRootGroup()), parsertest::dump(plain.getRootGroup()));
    EXPECT_FALSE(recorder.events.empty());
}

} // namespace
