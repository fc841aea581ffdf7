// The Windows command-line rules: how the text of a command line splits into a program's name
// and its arguments, and how an argument is quoted so that the split gives it back unchanged.
#pragma once

#include <string>
#include <vector>

namespace util {

// Splits a whole command line into the program's name followed by its arguments (as argv).
// Two sets of rules apply, one to each part:
// - The program's name, the first word, is split as CommandLineToArgvW splits it: when the
//   line begins with a double quote, the name is everything up to the next double quote (or to
//   the end), and the first argument begins right after that quote, even without a blank in
//   between ("C:\Game\launcher.exe"-play gives the argument -play); otherwise the name runs up
//   to the first space or tab, and a line that begins with a blank has an empty name. The name
//   knows no escapes: a backslash is a character of the path, a quote only opens or closes.
// - Every later argument follows the C runtime's rules since 2008: spaces and tabs outside
//   double quotes separate arguments; 2n backslashes before a double quote give n backslashes
//   and the quote opens or closes a quoted stretch, 2n+1 give n backslashes and a literal quote;
//   inside a quoted stretch two double quotes give one literal quote and the stretch goes on;
//   other backslashes are literal; a stretch left open runs to the end of the line.
// Only spaces, tabs, double quotes and backslashes are special, so UTF-8 and UTF-16 text split
// alike, character for character.
std::vector<std::string> splitCommandLine(const std::string& line);
std::vector<std::wstring> splitCommandLine(const std::wstring& line);

// The arguments of the command line, without the program's name.
std::vector<std::string> commandLineArguments(const std::string& line);
std::vector<std::wstring> commandLineArguments(const std::wstring& line);

// The argument as a word of a command line from which splitCommandLine gives it back unchanged
// (as an argument after the program's name): as it is when it is not empty and holds no space,
// tab or double quote; otherwise in double quotes, each double quote in it preceded by a
// backslash, and the backslashes before a double quote or before the closing quote doubled.
std::string quoteArgument(const std::string& argument);
std::wstring quoteArgument(const std::wstring& argument);

} // namespace util
