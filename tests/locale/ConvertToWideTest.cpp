// UTF-8 to UTF-16 for the window system: one unit per accented letter, surrogate pairs
// beyond the basic plane, and U+FFFD for each invalid sequence.
#include "locale/GameLocaleManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The units as hexadecimal numbers, for readable failures.
std::string units(const std::u16string& text)
{
    std::string out;
    char buffer[8];
    for (char16_t unit : text) {
        std::snprintf(buffer, sizeof(buffer), "%04X ", static_cast<unsigned>(unit));
        out += buffer;
    }
    return out;
}

} // namespace

TEST(ConvertToWideTest, ConvertsWellFormedText)
{
    struct Case {
        const char* utf8;
        std::u16string wide;
    } cases[] = {
        {"", u""},
        {"Launch", u"Launch"},
        {"Gr\xC3\xBC\xC3\x9F" "e", u"Gr\u00FC\u00DFe"},
        {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
        {"\xE2\x82\xAC 5", u"\u20AC 5"},
        {"\xF0\x9F\x98\x80!", u"\U0001F600!"},
        {"\xEF\xBF\xBF\xF4\x8F\xBF\xBF", u"\uFFFF\U0010FFFF"},
    };
    for (const Case& c : cases) {
        const std::u16string wide = game::convertToWide(c.utf8);
        EXPECT_EQ(units(wide), units(c.wide)) << c.utf8;
        EXPECT_EQ(wide.c_str()[wide.size()], u'\0');
    }
    EXPECT_EQ(game::convertToWide(nullptr), u"");
}

TEST(ConvertToWideTest, EachInvalidSequenceBecomesOneReplacementCharacter)
{
    struct Case {
        const char* utf8;
        std::u16string wide;
    } cases[] = {
        {"a\x80" "b", u"a\uFFFDb"},           // lone continuation byte
        {"\xC3", u"\uFFFD"},                  // truncated at the end
        {"\xE2\x82" "x", u"\uFFFDx"},         // truncated before an ASCII byte
        {"\xF0\x9F\x98", u"\uFFFD"},          // truncated four-byte sequence
        {"\xC0\xAF", u"\uFFFD\uFFFD"},        // overlong lead byte
        {"\xFF" "a\xFE", u"\uFFFDa\uFFFD"},
        {"\xC3\xC3\xA9", u"\uFFFD\u00E9"},    // a lead byte cut short by another lead byte
    };
    for (const Case& c : cases)
        EXPECT_EQ(units(game::convertToWide(c.utf8)), units(c.wide))
            << ::testing::PrintToString(std::string(c.utf8));
}
