// The Windows command-line rules: implements WindowsCommandLine.h for UTF-8 and UTF-16 text.
#include "support/WindowsCommandLine.h"

namespace util {

namespace {

// Only space and tab separate words; a newline or any other whitespace stays inside a word.
template <typename Char>
bool isBlank(Char c)
{
    return c == Char(' ') || c == Char('\t');
}

// The program's name, from the start of the line; at is left on the first character after it.
template <typename Char>
std::basic_string<Char> splitProgramName(const std::basic_string<Char>& line, std::size_t& at)
{
    const std::size_t size = line.size();
    const Char quote = Char('"');
    // A quoted name ends at the next quote and knows no escapes: the line "C:\a b\x.exe"-p gives
    // the name C:\a b\x.exe and leaves at on the -, which then starts the first argument without a
    // blank before it.
    if (at < size && line[at] == quote) {
        const std::size_t closing = line.find(quote, at + 1);
        const std::size_t end = closing == std::basic_string<Char>::npos ? size : closing;
        std::basic_string<Char> name = line.substr(at + 1, end - at - 1);
        // Without a closing quote the name takes the rest of the line and at stays at the end, so
        // no argument follows.
        at = end == size ? size : end + 1;
        return name;
    }
    const std::size_t start = at;
    // An unquoted name stops at the first blank, so a line that starts with a blank gives an empty
    // name.
    while (at < size && !isBlank(line[at]))
        ++at;
    return line.substr(start, at - start);
}

// One argument after the program's name, from at (not a blank) up to the next blank outside
// quotes; at is left on that blank or at the end.
template <typename Char>
std::basic_string<Char> splitArgument(const std::basic_string<Char>& line, std::size_t& at)
{
    const std::size_t size = line.size();
    const Char quote = Char('"');
    const Char backslash = Char('\\');
    std::basic_string<Char> argument;
    bool quoted = false;
    // A blank ends the argument only outside a quoted stretch, so a stretch left open runs to the
    // end of the line.
    while (at < size && (quoted || !isBlank(line[at]))) {
        const Char c = line[at];
        if (c == backslash) {
            std::size_t backslashes = 0;
            while (at < size && line[at] == backslash) {
                ++backslashes;
                ++at;
            }
            // The whole run is counted first because its meaning depends on the next character:
            // three backslashes before a quote give one backslash and a literal quote, consumed
            // here; two give one backslash and leave the quote to open or close a stretch on the
            // next turn.
            if (at < size && line[at] == quote) {
                argument.append(backslashes / 2, backslash);
                if (backslashes % 2 == 1) {
                    argument.push_back(quote);
                    ++at;
                }
            } else {
                argument.append(backslashes, backslash);
            }
        } else if (c == quote) {
            // Inside a stretch a doubled quote is one literal quote and the stretch goes on; any
            // other quote toggles the stretch, so a lone pair of quotes gives an empty argument.
            if (quoted && at + 1 < size && line[at + 1] == quote) {
                argument.push_back(quote);
                at += 2;
            } else {
                quoted = !quoted;
                ++at;
            }
        } else {
            argument.push_back(c);
            ++at;
        }
    }
    return argument;
}

template <typename Char>
std::vector<std::basic_string<Char>> split(const std::basic_string<Char>& line)
{
    std::vector<std::basic_string<Char>> words;
    std::size_t at = 0;
    // The name is pushed even when empty, so the result always holds at least one element, the one
    // argumentsOf removes.
    words.push_back(splitProgramName(line, at));
    while (true) {
        // Runs of blanks between arguments are skipped here, so they never yield empty arguments.
        while (at < line.size() && isBlank(line[at]))
            ++at;
        if (at >= line.size())
            break;
        words.push_back(splitArgument(line, at));
    }
    return words;
}

template <typename Char>
std::vector<std::basic_string<Char>> argumentsOf(const std::basic_string<Char>& line)
{
    std::vector<std::basic_string<Char>> words = split(line);
    words.erase(words.begin());
    return words;
}

template <typename Char>
std::basic_string<Char> quote(const std::basic_string<Char>& argument)
{
    const Char quoteMark = Char('"');
    const Char backslash = Char('\\');
    // An empty argument needs quotes, since between blanks it would vanish when split.
    bool needsQuotes = argument.empty();
    for (Char c : argument)
        needsQuotes = needsQuotes || isBlank(c) || c == quoteMark;
    if (!needsQuotes)
        return argument;
    std::basic_string<Char> quoted(1, quoteMark);
    std::size_t backslashes = 0;
    for (Char c : argument) {
        if (c == backslash) {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote escape each other, and one more escapes the quote.
        quoted.append(c == quoteMark ? backslashes * 2 + 1 : backslashes, backslash);
        backslashes = 0;
        quoted.push_back(c);
    }
    // Before the closing quote, backslashes must escape each other too.
    quoted.append(backslashes * 2, backslash);
    quoted.push_back(quoteMark);
    return quoted;
}

} // namespace

std::vector<std::string> splitCommandLine(const std::string& line)
{
    return split(line);
}

std::vector<std::wstring> splitCommandLine(const std::wstring& line)
{
    return split(line);
}

std::vector<std::string> commandLineArguments(const std::string& line)
{
    return argumentsOf(line);
}

std::vector<std::wstring> commandLineArguments(const std::wstring& line)
{
    return argumentsOf(line);
}

std::string quoteArgument(const std::string& argument)
{
    return quote(argument);
}

std::wstring quoteArgument(const std::wstring& argument)
{
    return quote(argument);
}

} // namespace util
