// The command line of velmora_check: implements CheckCommand.h.
#include "check/CheckCommand.h"

#include "check/GameChecker.h"
#include "options/OptionReference.h"

#ifndef VELMORA_VERSION
// Without a build-supplied version this is empty, so checkerVersion returns an empty string and
// --version prints "(version unknown)".
#define VELMORA_VERSION ""
#endif

namespace tarnwick::check {

namespace {

// Printed to err after any command-line error and to out for --help.
const char* const usage =
    "usage: velmora_check [--quiet] [--verbose] [--mod FOLDER | --no-mods] [GAME_DIRECTORY]\n"
    "       velmora_check --list-options | --version | --help\n"
    "Checks a game directory (default: the current directory) the way the launcher reads it and\n"
    "prints one line per finding, then a summary. By default the game is checked without a mod and\n"
    "with each installed mod active (--all-mods says the same); --mod FOLDER checks with that mod\n"
    "active only, --no-mods without a mod only. A finding that follows from an earlier one is\n"
    "counted with it; --verbose lists such findings below it. --quiet prints only errors.\n"
    "--list-options prints every game option with its group, type, default, whether the launcher\n"
    "saves it, and its range. Exit code: 0 without errors, 1 with errors, 2 when the check could\n"
    "not run.\n";

std::string plural(int count, const char* word)
{
    // Adds "s" for every count but 1: plural(1, "error") gives "1 error", plural(0, "error") "0
    // errors".
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

// What the summary says was checked.
std::string checkedScope(const CheckRequest& request, const CheckReport& report)
{
    // With Mods::none and 3 mods installed this gives "checked the game without a mod; 3 installed
    // mods not checked"; with no mod installed the tail is dropped.
    switch (request.mods) {
    case CheckRequest::Mods::all:
        if (report.modsInstalled == 0)
            return "checked the game; no mod is installed";
        return "checked the game without a mod and with each of its " + plural(report.modsInstalled, "mod");
    case CheckRequest::Mods::none:
        return "checked the game without a mod" +
               (report.modsInstalled > 0 ? "; " + plural(report.modsInstalled, "installed mod") + " not checked"
                                         : std::string());
    case CheckRequest::Mods::one: return "checked the game with mod " + request.modFolder + " active";
    case CheckRequest::Mods::activeFile: return "checked the game as mods/active.txt has it";
    }
    // Reached only for a value outside the listed enumerators; the summary then ends in "()".
    return std::string();
}

// The parsed command line, or the message of what is wrong with it.
struct CommandLine {
    CheckRequest request;
    bool quiet = false;
    bool verbose = false;
    bool version = false;
    bool help = false;
    bool listOptions = false;
    // Non-empty stops the argument loop, and runCheckCommand reports it before acting on any other
    // field.
    std::string error;
};

CommandLine parseArguments(const std::vector<std::string>& args)
{
    CommandLine line;
    bool directoryGiven = false;
    std::string modChoice; // the option that chose the mods, for the message of a second one
    const auto chooseMods = [&](const std::string& option, CheckRequest::Mods mods) {
        // Repeating --all-mods or --no-mods is accepted. A second --mod gives "--mod is given
        // twice", and mixing choices, e.g. "--no-mods --all-mods", gives "--no-mods and --all-mods
        // exclude each other".
        if (!modChoice.empty() && !(modChoice == option && option != "--mod")) {
            line.error = modChoice == option ? option + " is given twice"
                                             : modChoice + " and " + option + " exclude each other";
            return false;
        }
        modChoice = option;
        line.request.mods = mods;
        return true;
    };
    // Stops at the first error, so only that one is reported.
    for (std::size_t i = 0; i < args.size() && line.error.empty(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--version") {
            line.version = true;
        } else if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else if (arg == "--list-options") {
            line.listOptions = true;
        } else if (arg == "--quiet" || arg == "-q") {
            line.quiet = true;
        } else if (arg == "--verbose" || arg == "-v") {
            line.verbose = true;
        } else if (arg == "--all-mods") {
            // The result can be ignored here: a refusal has already set line.error, which ends the
            // loop.
            chooseMods(arg, CheckRequest::Mods::all);
        } else if (arg == "--no-mods") {
            chooseMods(arg, CheckRequest::Mods::none);
        } else if (arg == "--mod") {
            // A missing, empty or dash-led value is refused, so "--mod --quiet" does not take
            // "--quiet" as the folder.
            if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1][0] == '-') {
                line.error = "--mod needs the folder name of a mod (the folder below mods)";
                break;
            }
            // The folder is consumed only when the choice was accepted; after a refusal the loop
            // ends anyway.
            if (chooseMods(arg, CheckRequest::Mods::one))
                line.request.modFolder = args[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            line.error = "unknown option \"" + arg + "\"";
        } else if (directoryGiven) {
            // A second bare argument is an error rather than replacing the first directory.
            line.error = "more than one game directory: \"" + line.request.gameDirectory + "\" and \"" + arg + "\"";
        } else {
            line.request.gameDirectory = arg;
            directoryGiven = true;
        }
    }
    return line;
}

} // namespace

std::string checkerVersion() { return VELMORA_VERSION; }

int runCheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const CommandLine line = parseArguments(args);
    // Parse errors win over --version, --help and --list-options, and exit with code 2.
    if (!line.error.empty()) {
        err << "velmora_check: " << line.error << "\n" << usage;
        return exitFailure;
    }
    // When several of --version, --help and --list-options are given, the first in this order
    // answers alone and no check runs.
    if (line.version) {
        const std::string version = checkerVersion();
        out << "velmora_check " << (version.empty() ? "(version unknown)" : version) << "\n";
        return exitClean;
    }
    if (line.help) {
        out << usage;
        return exitClean;
    }
    if (line.listOptions) {
        out << game::optionReference();
        return exitClean;
    }

    const CheckReport report = checkGameDirectory(line.request);
    // A check that could not run prints only its failure, with no findings or summary.
    if (!report.ran) {
        err << "velmora_check: " << report.failure << "\n";
        return exitFailure;
    }
    for (const Finding& finding : report.findings) {
        // --quiet hides warnings but keeps the summary line, whose counts still include them.
        if (!line.quiet || finding.severity == Severity::error)
            out << formatFinding(finding, line.verbose) << "\n";
    }
    out << plural(report.errors, "error") << ", " << plural(report.warnings, "warning");
    // The scope is added only when game data was found.
    if (report.gameDataFound)
        out << " (" << checkedScope(line.request, report) << ")";
    out << "\n";
    // Warnings alone still give exit code 0.
    return report.errors > 0 ? exitErrors : exitClean;
}

} // namespace tarnwick::check
