// The canonical writer: its exact layout, and a round trip of random trees through writing
// and reading.
#include "ParserTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

using tarnwick::editor::Parser;
using tarnwick::editor::ParserGroup;
using parsertest::dump;

namespace {

// Streams the parser through its operator<< and returns exactly what the writer produced.
std::string written(const Parser& parser)
{
    std::ostringstream out;
    out << parser;
    return out.str();
}

TEST(ParserWrite, LayoutOfValuesGroupAndLine)
{
    // Values are set as b then a but are written as a then b, so the writer orders them by key.
    // Each group block and the free line are followed by an empty line, and nested entries are
    // indented by three spaces.
    Parser parser(false, false);
    ParserGroup& root = parser.getRootGroup();
    root.setValue("b", "2");
    root.setValue("a", "1");
    root.getSubGroup("Group").setValue("inner", "value");
    root.getData().lines.emplace_back("free line");
    EXPECT_EQ(written(parser), "a = 1\n"
                               "b = 2\n"
                               "\n"
                               "Group\n"
                               "{\n"
                               "   inner = value\n"
                               "}\n"
                               "\n"
                               "free line\n"
                               "\n");
}

TEST(ParserWrite, LayoutOfNestingEmptyTextsAndLines)
{
    Parser parser(false, false);
    // An entry with nothing after "=" is read as an empty text and written back as "empty = " with
    // a trailing space. "line" has no "=", so it becomes a line of C. D is empty but is still
    // written with both braces.
    const std::string text = "A\n{\nB\n{\nempty =\n}\nC\n{\nline\n}\nline of A\n}\nD\n{\n}\n";
    parser.readBuffer(text.data(), text.size());
    EXPECT_EQ(written(parser), "A\n"
                               "{\n"
                               "   B\n"
                               "   {\n"
                               "      empty = \n"
                               "   }\n"
                               "\n"
                               "   C\n"
                               "   {\n"
                               "      line\n"
                               "   }\n"
                               "\n"
                               "   line of A\n"
                               "}\n"
                               "\n"
                               "D\n"
                               "{\n"
                               "}\n"
                               "\n");
    // A parser with nothing in it writes only the final empty line.
    Parser empty(false, false);
    EXPECT_EQ(written(empty), "\n");
}

TEST(ParserWrite, BaseGroupsAreWrittenExpanded)
{
    Parser parser(false, false);
    // "B : A" makes B start out with A's values. The written text holds x inside B and no ": A",
    // so the base link itself is not written.
    const std::string text = "A\n{\nx = 1\n}\nB : A\n{\ny = 2\n}\n";
    parser.readBuffer(text.data(), text.size());
    EXPECT_EQ(written(parser), "A\n{\n   x = 1\n}\n\nB\n{\n   x = 1\n   y = 2\n}\n\n");
}

// Random texts that the grammar can carry: no "//", no whitespace at either end, no line
// breaks; keys without "=", names without ":", and nothing that starts like a brace line, a
// less-than line or a byte-order mark.
class TreeGenerator {
public:
    // Each seed always gives the same tree, so a seed printed by a failing round trip can be
    // replayed.
    explicit TreeGenerator(unsigned seed) : random(seed) {}

    void fill(ParserGroup& group, int depth)
    {
        // pick includes both ends, so there are 0 to 6 values, and pick(0, 4) == 0 gives an empty
        // text one time in five, which covers "key =" entries.
        int values = pick(0, 6);
        for (int i = 0; i < values; ++i) {
            group.setValue(text(Kind::Key), pick(0, 4) == 0 ? std::string() : text(Kind::Text));
        }
        int lines = pick(0, 2);
        for (int i = 0; i < lines; ++i) {
            group.getData().lines.emplace_back(text(Kind::Line));
        }
        // Nesting stops at depth 4, which keeps the recursive dump and writer small.
        if (depth < 4) {
            int groups = pick(0, 3);
            for (int i = 0; i < groups; ++i) {
                fill(group.getSubGroup(text(Kind::Name)), depth + 1);
            }
        }
    }

private:
    enum class Kind { Key, Text, Name, Line };

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

    char byte()
    {
        // Mostly bytes that matter to the grammar: "=", ":", "<", braces, "/", space and tab.
        static const std::string common = "abcXYZ019_-.,/ =:<{}\t";
        if (pick(0, 9) == 0) {
            // One draw in ten is any byte from 1 to 255, so high bytes such as 0xEF also occur;
            // zero is never drawn here.
            return static_cast<char>(pick(1, 255)); // any byte, filtered below
        }
        return common[static_cast<std::size_t>(pick(0, static_cast<int>(common.size()) - 1))];
    }

    // A zero byte counts as space, so a text may not start or end with one.
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\0'; }

    std::string text(Kind kind)
    {
        // Draws again until a text passes the rules for its kind.
        for (;;) {
            std::string t;
            int length = pick(1, 12);
            for (int i = 0; i < length; ++i) {
                t += byte();
            }
            if (acceptable(t, kind)) {
                return t;
            }
        }
    }

    static bool acceptable(const std::string& t, Kind kind)
    {
        if (t.empty() || isSpace(t.front()) || isSpace(t.back()) || t.find("//") != std::string::npos ||
            t.find_first_of(std::string("\n\r\0", 3)) != std::string::npos) {
            return false;
        }
        unsigned char first = static_cast<unsigned char>(t.front());
        // The byte is compared as unsigned so that 0xEF matches whatever the signedness of char.
        bool braceOrMark = first == '{' || first == '}' || first == 0xEF;
        switch (kind) {
        case Kind::Key:
            // A key may not hold "=", because the "=" marks where the value begins, and it may not
            // start with "<".
            return !braceOrMark && first != '<' && t.find('=') == std::string::npos;
        case Kind::Text:
            return true;
        case Kind::Name:
            // A name may not hold ":", because "B : A" names a base.
            return !braceOrMark && t.find(':') == std::string::npos;
        case Kind::Line:
            // A line with "=" after a non-empty key would read as a value.
            return !braceOrMark && (first == '<' || first == '=' || t.find('=') == std::string::npos);
        }
        // Only reached by an enum value outside the four kinds.
        return false;
    }

    std::mt19937 random;
};

TEST(ParserWrite, RandomTreesSurviveWritingAndReading)
{
    // Each of the 300 trees is written, read back, compared by dump and written a second time.
    for (unsigned seed = 1; seed <= 300; ++seed) {
        Parser original(false, false);
        TreeGenerator(seed).fill(original.getRootGroup(), 0);
        const std::string text = written(original);
        Parser reread(false, false);
        reread.readBuffer(text.data(), text.size());
        // dump compares content without layout; on failure, the seed and the written text are
        // printed.
        ASSERT_EQ(dump(reread.getRootGroup()), dump(original.getRootGroup())) << "seed " << seed << "\n" << text;
        // Writing the reread tree must give the identical text, so the writer's output reads back
        // to itself.
        ASSERT_EQ(written(reread), text) << "seed " << seed;
    }
}

} // namespace
