// The launcher's command line: implements CommandLine.h.
#include "launcher/CommandLine.h"

#include "launcher/GuiText.h"

namespace tarnwick::launcher {

namespace {

// The argument's name after its prefix ("-", "--" or "/"), in lower case; empty when it has
// none of these prefixes.
std::string argumentName(const std::string& argument)
{
    std::size_t prefix = 0;
    if (argument.rfind("--", 0) == 0)
        prefix = 2;
    else if (!argument.empty() && (argument[0] == '-' || argument[0] == '/'))
        prefix = 1;
    else
        return std::string();
    std::string name = argument.substr(prefix);
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

bool isBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

} // namespace

std::vector<std::wstring> splitCommandLine(const std::wstring& commandLine)
{
    std::vector<std::wstring> arguments;
    const std::size_t size = commandLine.size();
    std::size_t at = 0;
    // The program's name: no escapes, a quote only opens or closes.
    if (at < size && commandLine[at] == L'"') {
        const std::size_t closing = commandLine.find(L'"', at + 1);
        at = closing == std::wstring::npos ? size : closing + 1;
    }
    while (at < size && !isBlank(commandLine[at]))
        ++at;

    while (true) {
        while (at < size && isBlank(commandLine[at]))
            ++at;
        if (at >= size)
            break;
        std::wstring argument;
        bool quoted = false;
        while (at < size && (quoted || !isBlank(commandLine[at]))) {
            const wchar_t c = commandLine[at];
            if (c == L'\\') {
                std::size_t slashes = 0;
                while (at < size && commandLine[at] == L'\\') {
                    ++slashes;
                    ++at;
                }
                if (at < size && commandLine[at] == L'"') {
                    argument.append(slashes / 2, L'\\');
                    if (slashes % 2 == 1) {
                        argument.push_back(L'"');
                        ++at;
                    }
                } else {
                    argument.append(slashes, L'\\');
                }
            } else if (c == L'"') {
                if (quoted && at + 1 < size && commandLine[at + 1] == L'"') {
                    argument.push_back(L'"');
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
        arguments.push_back(argument);
    }
    return arguments;
}

LauncherArguments parseLauncherArguments(const std::vector<std::string>& arguments)
{
    LauncherArguments parsed;
    for (const std::string& argument : arguments) {
        if (argument == "/?") {
            parsed.help = true;
            continue;
        }
        const std::string name = argumentName(argument);
        if (name == "play")
            parsed.play = true;
        else if (name == "help")
            parsed.help = true;
    }
    return parsed;
}

StartMode chooseStartMode(const LauncherArguments& arguments, bool shiftHeld)
{
    if (arguments.help)
        return StartMode::help;
    if (arguments.play && !shiftHeld)
        return StartMode::play;
    return StartMode::dialog;
}

std::string usageText()
{
    return getGuiTextOr("launcher_usage", usageFallbackText);
}

} // namespace tarnwick::launcher
