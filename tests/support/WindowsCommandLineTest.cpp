// The Windows command-line rules: quoting an argument then splitting the line gives every
// argument back.
#include "support/WindowsCommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using util::commandLineArguments;
using util::quoteArgument;
using util::splitCommandLine;

using Words = std::vector<std::string>;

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
