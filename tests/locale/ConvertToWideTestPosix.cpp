// The decoder used where the system offers no UTF-8 conversion: sequences whose second byte
// is out of range (overlong forms, surrogates, values above U+10FFFF) cost one U+FFFD per
// byte. Windows' own conversion counts these differently, so the cases live here.
#include "locale/GameLocaleManager.h"

#include <gtest/gtest.h>

#include <string>

TEST(ConvertToWideDecoderTest, OutOfRangeSecondBytesCostOneReplacementPerByte)
{
    struct Case {
        const char* utf8;
        std::u16string wide;
    } cases[] = {
        {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},           // overlong three-byte form
        {"\xF0\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // overlong four-byte form
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},           // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // above U+10FFFF
        {"\xE1\x80\xE1\x80\x80", u"\uFFFD\u1000"},         // cut short, then complete
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::convertToWide(c.utf8), c.wide) << ::testing::PrintToString(std::string(c.utf8));
}
