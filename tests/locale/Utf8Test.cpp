// The one UTF-8 decoder: well-formed sequences of each length, and how many bytes each kind
// of ill-formed sequence takes (its callers replace or report exactly those bytes).
#include "locale/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

TEST(Utf8DecoderTest, DecodesOneSequenceAndTakesTheBytesUnicodeNames)
{
    struct Case {
        std::string_view bytes;
        char32_t value;
        std::size_t length;
        bool valid;
    } cases[] = {
        {std::string_view("\0x", 2), 0, 1, true},
        {"A\xC3", 'A', 1, true},
        {"\xC3\xA9", 0xE9, 2, true},
        {"\xE2\x82\xAC", 0x20AC, 3, true},
        {"\xEF\xBF\xBF", 0xFFFF, 3, true},
        {"\xF0\x9F\x98\x80", 0x1F600, 4, true},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4, true},
        // A byte that starts nothing takes itself.
        {"\x80\x80", 0xFFFD, 1, false},
        {"\xC0\xAF", 0xFFFD, 1, false},
        {"\xF5\x80\x80\x80", 0xFFFD, 1, false},
        {"\xFF", 0xFFFD, 1, false},
        // A second byte out of range (overlong, surrogate, above U+10FFFF) stops at the lead.
        {"\xE0\x9F\xBF", 0xFFFD, 1, false},
        {"\xED\xA0\x80", 0xFFFD, 1, false},
        {"\xF0\x8F\xBF\xBF", 0xFFFD, 1, false},
        {"\xF4\x90\x80\x80", 0xFFFD, 1, false},
        // A sequence cut short, by another byte or by the end, takes the bytes it had.
        {"\xE1\x80\xE1", 0xFFFD, 2, false},
        {"\xF0\x9F\x98", 0xFFFD, 3, false},
        {"\xC3", 0xFFFD, 1, false},
        {std::string_view("\xF0\x9F\x98\x80", 2), 0xFFFD, 2, false}, // the end given, not the bytes beyond
    };
    for (const Case& c : cases) {
        const util::Utf8Sequence got = util::decodeUtf8(c.bytes, 0);
        const std::string shown = ::testing::PrintToString(std::string(c.bytes));
        EXPECT_EQ(got.value, c.value) << shown;
        EXPECT_EQ(got.length, c.length) << shown;
        EXPECT_EQ(got.valid, c.valid) << shown;
    }
    // Decoding resumes where it is told to.
    EXPECT_EQ(util::decodeUtf8("ab\xC3\xA9", 2).value, 0xE9u);
}
