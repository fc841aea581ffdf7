// The command line of velmora_check: implements CheckCommand.h.
#include "check/CheckCommand.h"

#include "check/GameChecker.h"

#ifndef VELMORA_VERSION
#define VELMORA_VERSION ""
#endif

namespace tarnwick::check {

namespace {

const char* const usage =
    "usage: velmora_check [--quiet] [--mod FOLDER | --all-mods] [GAME_DIRECTORY]\n"
    "       velmora_check --version\n"
    "Checks a game directory (default: the current directory) the way the launcher reads it and\n"
    "prints one line per finding, then a summary. --mod FOLDER checks with that mod active,\n"
    "--all-mods checks the game without a mod and then with each installed mod active, --quiet\n"
    "prints only errors. Exit code: 0 without errors, 1 with errors, 2 when the check could not run.\n";

std::string plural(int count, const char* word)
{
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

} // namespace

std::string checkerVersion() { return VELMORA_VERSION; }

int runCheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    CheckRequest request;
    bool quiet = false;
    bool directoryGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--version") {
            const std::string version = checkerVersion();
            out << "velmora_check " << (version.empty() ? "(version unknown)" : version) << "\n";
            return exitClean;
        }
        if (arg == "--help" || arg == "-h") {
            out << usage;
            return exitClean;
        }
        if (arg == "--quiet" || arg == "-q") {
            quiet = true;
        } else if (arg == "--all-mods" && request.mods == CheckRequest::Mods::activeFile) {
            request.mods = CheckRequest::Mods::all;
        } else if (arg == "--mod" && request.mods == CheckRequest::Mods::activeFile && i + 1 < args.size()) {
            request.mods = CheckRequest::Mods::one;
            request.modFolder = args[++i];
        } else if (!arg.empty() && arg[0] != '-' && !directoryGiven) {
            request.gameDirectory = arg;
            directoryGiven = true;
        } else {
            err << "velmora_check: unexpected argument \"" << arg << "\"\n" << usage;
            return exitFailure;
        }
    }

    const CheckReport report = checkGameDirectory(request);
    if (!report.ran) {
        err << "velmora_check: " << report.failure << "\n";
        return exitFailure;
    }
    for (const Finding& finding : report.findings) {
        if (!quiet || finding.severity == Severity::error)
            out << formatFinding(finding) << "\n";
    }
    out << plural(report.errors, "error") << ", " << plural(report.warnings, "warning") << "\n";
    return report.errors > 0 ? exitErrors : exitClean;
}

} // namespace tarnwick::check
