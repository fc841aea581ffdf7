// The Windows command-line rules: how a line splits into the program's name and its arguments,
// and that quoting an argument then splitting the line gives every argument back.
#include "support/WindowsCommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using util::commandLineArguments;
using util::quoteArgument;
using util::splitCommandLine;

using Words = std::vector<std::string>;

std::string joined(const Words& words)
{
    std::string text;
    for (const std::string& word : words)
        text += "[" + word + "]";
    return text;
}

// The whole split, program name first: its rules for the name (up to the closing quote, the
// next argument right after it) and the later arguments' rules, including "" inside quotes.
TEST(WindowsCommandLineTest, SplitsTheNameAndTheArgumentsByTheirOwnRules)
{
    const struct {
        const char* line;
        Words words;
    } cases[] = {
        {"", {""}},
        {"  -play", {"", "-play"}},
        {"launcher.exe -play", {"launcher.exe", "-play"}},
        // A quoted name ends at its closing quote; an argument glued to it starts there.
        {"\"C:\\Game\\velmora_launcher.exe\"-play", {"C:\\Game\\velmora_launcher.exe", "-play"}},
        {"\"C:\\Game\\velmora_launcher.exe\"\"-play\" x", {"C:\\Game\\velmora_launcher.exe", "-play", "x"}},
        {"\"C:\\Program Files\\Game\\launcher.exe\" -play", {"C:\\Program Files\\Game\\launcher.exe", "-play"}},
        // The name knows no escapes: a backslash before its closing quote is part of it.
        {"\"C:\\dir\\\" -play", {"C:\\dir\\", "-play"}},
        {"\"unclosed name -play", {"unclosed name -play"}},
        // An unquoted name runs to the first blank, quotes and all.
        {"C:\\Game\\a\"b c", {"C:\\Game\\a\"b", "c"}},
        // Later arguments: "" inside quotes is one literal quote and the quoted stretch goes on.
        {"x \"a\"\" b\"", {"x", "a\" b"}},
        {"x \"\"\"\" y", {"x", "\"", "y"}},
        {"x \"a\"\"\"b c\" d", {"x", "a\"b", "c d"}},
        // Outside quotes, "" is an empty quoted stretch.
        {"x a\"\"b \"\"", {"x", "ab", ""}},
        {"x \\\\\"a b\\\"\" c", {"x", "\\a b\"", "c"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(joined(splitCommandLine(std::string(c.line))), joined(c.words)) << c.line;
}

// Hard arguments, quoted one after another behind a program name, come back unchanged, in
// UTF-8 and in UTF-16.
TEST(WindowsCommandLineTest, QuotedArgumentsSplitBackUnchanged)
{
    const Words arguments{
        "plain",
        "",
        "two words",
        "tab\there",
        "say \"hi\"",
        "\"",
        "\"\"",
        "a\\b\\\\c",
        "back\\\"slash",
        "odd\\\\\\\"",
        "trailing\\",
        "trailing two\\\\",
        "\\",
        " ",
        "-mod=Zw\xc3\xb6lf N\xc3\xa4\x63hte",       // UTF-8 letters
        "\xd0\x9c\xd0\xbe\xd0\xb4 \xe6\xa8\xa1\xe7\xb5\x84", // Cyrillic and CJK
        "\xf0\x9f\x8e\xae\\\"",                     // outside the BMP, then backslash and quote
    };
    std::string line = "\"C:\\Game Folder\\velmora.exe\"";
    std::wstring wideLine = L"\"C:\\Game Folder\\velmora.exe\"";
    std::vector<std::wstring> wideArguments;
    for (const std::string& argument : arguments) {
        line += " " + quoteArgument(argument);
        // The rules look at ASCII alone, so every byte stands for one UTF-16 unit here.
        const std::wstring wide(argument.begin(), argument.end());
        wideArguments.push_back(wide);
        wideLine += L" " + quoteArgument(wide);
        EXPECT_EQ(commandLineArguments("x " + quoteArgument(argument)), Words{argument}) << argument;
    }
    EXPECT_EQ(commandLineArguments(line), arguments) << line;
    EXPECT_EQ(commandLineArguments(wideLine), wideArguments);
    EXPECT_EQ(splitCommandLine(line).front(), "C:\\Game Folder\\velmora.exe");

    // Real UTF-16 text outside ASCII, a surrogate pair included.
    const std::vector<std::wstring> wide{L"\u041c\u043e\u0434 \u6a21\u7d44", L"\U0001F3AE\\\"", L"\u00e9\\"};
    std::wstring wideOnly = L"x";
    for (const std::wstring& argument : wide)
        wideOnly += L" " + quoteArgument(argument);
    EXPECT_EQ(commandLineArguments(wideOnly), wide);
}

// Only what would split or vanish is quoted; everything else is passed as it is.
TEST(WindowsCommandLineTest, QuotesOnlyArgumentsThatNeedIt)
{
    EXPECT_EQ(quoteArgument("C:\\Game\\mods\\a"), "C:\\Game\\mods\\a");
    EXPECT_EQ(quoteArgument(""), "\"\"");
    EXPECT_EQ(quoteArgument("my mod\\"), "\"my mod\\\\\"");
}

} // namespace
