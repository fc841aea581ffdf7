// Text to number conversions with their defaults and reports, the canonical text form and
// the quiet decimal reader.
#include "parser/StringConversion.h"

#include "ParserTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <locale>

using util::convertFromString;
using util::convertToString;
using util::parseDecimalInt;
using util::tryConvertFromString;

namespace {

// Expected warning line for every refused conversion.
const char* const failure = "WARNING: convertFromString - Conversion failed, using default value.";

// One case: input text, default passed in, value expected back, and whether a warning is expected.
template <typename T>
struct FromCase {
    std::string text;
    T defaultValue;
    T expected;
    bool reported;
};

// Runs each case and checks its result and its log lines (warning plus the text, or nothing).
template <typename T>
void checkCases(const std::vector<FromCase<T>>& cases)
{
    for (const FromCase<T>& c : cases) {
        // Each case gets its own folder and log capture, so the lines of one case never reach the
        // next.
        testsupport::ScratchDir scratch;
        parsertest::LogCapture log;
        T result = convertFromString(c.text, c.defaultValue);
        EXPECT_EQ(result, c.expected) << "[" << c.text << "]";
        std::vector<std::string> expectedLog;
        if (c.reported) {
            // A refusal logs two lines: the warning, and the input on a DEBUG line padded by two
            // spaces to the width of "WARNING: ".
            expectedLog = {failure, "  DEBUG: " + c.text};
        }
        EXPECT_EQ(log.lines(), expectedLog) << "[" << c.text << "]";

        T quiet = c.defaultValue;
        // tryConvertFromString returns true only for text that converted. Empty text logs nothing
        // but still returns false and leaves the default, e.g. "" with default true stays true.
        EXPECT_EQ(tryConvertFromString(c.text, quiet), !c.reported && !c.text.empty()) << "[" << c.text << "]";
        EXPECT_EQ(quiet, c.expected) << "[" << c.text << "]";
    }
}

TEST(ConvertFromString, Bool)
{
    // Only 0 and 1 are accepted, with an optional sign and leading zeros ("01", "-0"); words,
    // other numbers, spaces and decimals are refused.
    checkCases<bool>({
        {"1", false, true, false},
        {"0", true, false, false},
        {"01", false, true, false},
        {"+1", false, true, false},
        {"-0", true, false, false},
        {"", true, true, false},
        {"true", false, false, true},
        {"2", false, false, true},
        {"-1", false, false, true},
        {" 1", false, false, true},
        {"1 ", false, false, true},
        {"1.0", false, false, true},
    });
}

TEST(ConvertFromString, Int)
{
    // The full int range is accepted. One past either end, e.g. "2147483648", falls back to the
    // default 5 with a warning, as do hex, exponents and decimals.
    checkCases<int>({
        {"-12", 5, -12, false},
        {"+12", 5, 12, false},
        {"007", 5, 7, false},
        {"2147483647", 5, INT_MAX, false},
        {"-2147483648", 5, INT_MIN, false},
        {"", 5, 5, false},
        {" 12", 5, 5, true},
        {"12 ", 5, 5, true},
        {"2147483648", 5, 5, true},
        {"-2147483649", 5, 5, true},
        {"12a", 5, 5, true},
        {"0x10", 5, 5, true},
        {"1e3", 5, 5, true},
        {"1.5", 5, 5, true},
        {"-", 5, 5, true},
        {"--1", 5, 5, true},
    });
}

TEST(ConvertFromString, Float)
{
    // A lone "5" or "5." and exponents are accepted. Suffixes, inf, nan, hex floats, an exponent
    // without digits and "1e40", which lies beyond float range, all fall back.
    checkCases<float>({
        {"0.1", 2.0f, 0.1f, false},
        {"-9.81", 2.0f, -9.81f, false},
        {"+1.5", 2.0f, 1.5f, false},
        {"5", 2.0f, 5.0f, false},
        {"5.", 2.0f, 5.0f, false},
        {".5", 2.0f, 0.5f, false},
        {"1e3", 2.0f, 1000.0f, false},
        {"-.5E-1", 2.0f, -0.05f, false},
        {"", 2.0f, 2.0f, false},
        {"0.1f", 2.0f, 2.0f, true},
        {" 0.1", 2.0f, 2.0f, true},
        {"0.1 ", 2.0f, 2.0f, true},
        {"inf", 2.0f, 2.0f, true},
        {"-infinity", 2.0f, 2.0f, true},
        {"nan", 2.0f, 2.0f, true},
        {"NAN", 2.0f, 2.0f, true},
        {"0x1p3", 2.0f, 2.0f, true},
        {"1e", 2.0f, 2.0f, true},
        {"1e+", 2.0f, 2.0f, true},
        {".", 2.0f, 2.0f, true},
        {"1,5", 2.0f, 2.0f, true},
        {"1e40", 2.0f, 2.0f, true},
    });
}

// A global C++ locale whose decimal point is "," and whose thousands separator is ".",
// grouping by three, installed for the duration of one test.
class CommaDecimalLocale : public ::testing::Test {
protected:
    // With "." as the separator and groups of three, "1.000" would be a valid thousand under this
    // locale.
    struct CommaPunct : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };

    // The new locale takes ownership of the facet; previous holds the old global locale so that
    // TearDown can restore it.
    void SetUp() override { previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunct)); }
    void TearDown() override { std::locale::global(previous); }

    std::locale previous;
};

TEST_F(CommaDecimalLocale, ReadingAndWritingIgnoreTheGlobalLocale)
{
    // Makes sure the locale is in place, so the cases below test something.
    ASSERT_EQ(std::use_facet<std::numpunct<char>>(std::locale()).decimal_point(), ',');
    checkCases<float>({
        {"0.5", 2.0f, 0.5f, false},
        {"1.000", 2.0f, 1.0f, false},
        {"-9.81", 2.0f, -9.81f, false},
        {"1.5e3", 2.0f, 1500.0f, false},
        {"1,5", 2.0f, 2.0f, true},
        {"1.000,5", 2.0f, 2.0f, true},
    });
    checkCases<int>({
        {"1000", 5, 1000, false},
        {"-1234567", 5, -1234567, false},
        {"1.000", 5, 5, true},
        {"-1.000.000", 5, 5, true},
    });
    checkCases<bool>({
        {"1", false, true, false},
        {"1.000", true, true, true},
    });
    // Writing also uses "." rather than ",".
    EXPECT_EQ(convertToString(0.5f), "0.500000");
    EXPECT_EQ(convertToString(1234567), "1234567");
}

TEST(ConvertToString, CanonicalForms)
{
    EXPECT_EQ(convertToString(true), "1");
    EXPECT_EQ(convertToString(false), "0");
    EXPECT_EQ(convertToString(44100), "44100");
    EXPECT_EQ(convertToString(-7), "-7");
    EXPECT_EQ(convertToString(INT_MIN), "-2147483648");
    // Floats are written with six fixed decimals, so 1e-7 comes out as 0.000000 and cannot be read
    // back, while 16777216 is written whole.
    EXPECT_EQ(convertToString(0.1f), "0.100000");
    EXPECT_EQ(convertToString(1.0f), "1.000000");
    EXPECT_EQ(convertToString(0.5f), "0.500000");
    EXPECT_EQ(convertToString(-9.81f), "-9.810000");
    EXPECT_EQ(convertToString(1e-7f), "0.000000");
    EXPECT_EQ(convertToString(16777216.0f), "16777216.000000");
}

TEST(ParseDecimalInt, Cases)
{
    // parseDecimalInt gives 0 for every refused text, so a failure looks like a real 0. "+5" is
    // refused. Length sets the limit: eleven characters ("00000000007") give 7, while twelve
    // ("000000000007", "123456789012") give 0.
    const std::pair<const char*, int> cases[] = {
        {"100", 100}, {"-5", -5},   {"0", 0},     {"", 0},           {"-", 0},           {"+5", 0},
        {"1.0f", 0},  {" 5", 0},    {"5 ", 0},    {"--5", 0},        {"5-", 0},          {"a1", 0},
        {"2147483647", INT_MAX},    {"-2147483647", -INT_MAX},       {"123456789012", 0},
        {"00000000007", 7},         {"000000000007", 0},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(parseDecimalInt(text), expected) << "[" << text << "]";
    }
    // A null pointer also gives 0.
    EXPECT_EQ(parseDecimalInt(nullptr), 0);
}

} // namespace
