// The command line of velmora_check: options, output lines, summary and exit code.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tarnwick::check {

// Exit codes: no errors, errors found, could not run.
constexpr int exitClean = 0;
constexpr int exitErrors = 1;
constexpr int exitFailure = 2;

// The program's version as the build gives it; empty when unknown.
std::string checkerVersion();

// Runs velmora_check with args (without the program name): prints one line per finding and
// the summary "N errors, M warnings (<what was checked>)" to out, usage and failures (a
// missing value, options that exclude each other, an unknown option) to err, and returns the
// exit code.
//   velmora_check [--quiet] [--verbose] [--mod FOLDER | --no-mods | --all-mods] [GAME_DIRECTORY]
//   velmora_check --list-options | --version | --help
int runCheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace tarnwick::check
