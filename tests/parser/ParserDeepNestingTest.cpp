// A tree nested a million groups deep is read, copied, written, checked and destroyed
// without exhausting the stack, and its written form stays bounded.
#include "ParserTestSupport.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <streambuf>

using tarnwick::editor::kMaxIndentDepth;
using tarnwick::editor::Parser;
using tarnwick::editor::ParserGroup;

namespace {

constexpr int kDepth = 1000000;

// Counts the bytes written and keeps only the last few.
class CountingBuffer : public std::streambuf {
public:
    CountingBuffer() { setp(chunk, chunk + sizeof(chunk)); }

    std::size_t count()
    {
        drain();
        return total;
    }
    std::string tail()
    {
        drain();
        return last;
    }

protected:
    int_type overflow(int_type c) override
    {
        drain();
        if (c != traits_type::eof()) {
            *pptr() = static_cast<char>(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

private:
    void drain()
    {
        std::size_t used = static_cast<std::size_t>(pptr() - pbase());
        total += used;
        last.append(pbase(), used);
        if (last.size() > 16) {
            last.erase(0, last.size() - 16);
        }
        setp(chunk, chunk + sizeof(chunk));
    }

    char chunk[4096];
    std::size_t total = 0;
    std::string last;
};

int depthOf(const ParserGroup& group)
{
    int depth = 0;
    const ParserGroup* current = &group;
    while (current->getSubGroupCount() > 0) {
        current = &current->getSubGroup(0);
        ++depth;
    }
    return depth;
}

TEST(ParserDeepNesting, MillionLevelsReadCopyWriteCheckAndDestroy)
{
    std::string text;
    text.reserve(kDepth * 4 + 16);
    for (int i = 0; i < kDepth; ++i) {
        text += "g\n{\n";
    }
    text += "key = 1\n";

    testsupport::ScratchDir scratch;
    parsertest::LogCapture log;
    {
        Parser parser(true, false);
        parser.readBuffer(text.data(), text.size());
        ASSERT_EQ(depthOf(parser.getRootGroup()), kDepth);

        ParserGroup copy(parser.getRootGroup());
        EXPECT_EQ(depthOf(copy), kDepth);

        CountingBuffer counter;
        std::ostream out(&counter);
        out << parser;
        // Per level a name line, a "{" line and a "}" line, each indented by at most
        // kMaxIndentDepth levels of three spaces.
        const std::size_t perLevel = 3 * (3 * kMaxIndentDepth + 2);
        EXPECT_LE(counter.count(), kDepth * perLevel + 64);
        EXPECT_GT(counter.count(), static_cast<std::size_t>(kDepth) * 6);
        EXPECT_EQ(counter.tail(), "      }\n   }\n}\n\n");

        // The copy is destroyed here, the parser (with its check) after it.
    }
    EXPECT_EQ(log.lines(), std::vector<std::string>{
                               "WARNING: parser_unreferenced_check_walk - Unreferenced parser group key \"key\"."});
}

TEST(ParserDeepNesting, DeepTreeBuiltThroughTheInterfaceIsDestroyed)
{
    auto group = std::make_unique<ParserGroup>();
    ParserGroup* current = group.get();
    for (int i = 0; i < kDepth; ++i) {
        current = &current->getSubGroup("g");
    }
    current->setValue("k", "v");
    EXPECT_EQ(depthOf(*group), kDepth);
    group.reset(); // a destructor that recursed per level would overflow the stack here
}

} // namespace
