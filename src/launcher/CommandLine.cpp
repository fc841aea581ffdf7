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
    // "--" is tested first so that "--Play" loses both dashes; a single "-" or "/" loses one
    // character.
    if (argument.rfind("--", 0) == 0)
        prefix = 2;
    else if (!argument.empty() && (argument[0] == '-' || argument[0] == '/'))
        prefix = 1;
    else
        return std::string();
    std::string name = argument.substr(prefix);
    // Only ASCII capitals are folded: "/PLAY" gives "play", and other bytes stay as they are.
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

} // namespace

LauncherArguments parseLauncherArguments(const std::vector<std::string>& arguments)
{
    LauncherArguments parsed;
    for (const std::string& argument : arguments) {
        // "/?" is compared exactly before name extraction, because its name "?" would match
        // nothing.
        if (argument == "/?") {
            parsed.help = true;
            continue;
        }
        const std::string name = argumentName(argument);
        // Unknown names and bare words, whose name is empty, are skipped; repeating a flag changes
        // nothing.
        if (name == "play")
            parsed.play = true;
        else if (name == "help")
            parsed.help = true;
    }
    return parsed;
}

StartMode chooseStartMode(const LauncherArguments& arguments, bool shiftHeld)
{
    // Help is checked first, so "-help -play" shows help. With Shift held, a play request falls
    // through to the dialog.
    if (arguments.help)
        return StartMode::help;
    if (arguments.play && !shiftHeld)
        return StartMode::play;
    return StartMode::dialog;
}

std::string usageText()
{
    // The English fallback text is used when the game's texts lack "launcher_usage".
    return getGuiTextOr("launcher_usage", usageFallbackText);
}

} // namespace tarnwick::launcher
