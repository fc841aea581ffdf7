// The headless recording shell: implements RecordingShell.h.
#include "launcher/headless/RecordingShell.h"

#include "launcher/headless/HeadlessWindowSystem.h"

#include <filesystem>
#include <system_error>

namespace tarnwick::launcher::headless {

RecordingShell::RecordingShell(HeadlessWindowSystem& windows) : windows(windows)
{
    std::string directory = getCurrentDirectory();
    // When the current directory cannot be read, the path falls back to the bare file name; a
    // directory of /tmp/run gives /tmp/run/velmora_launcher.exe.
    executablePath = directory.empty() ? std::string("velmora_launcher.exe")
                                       : directory + "/velmora_launcher.exe";
}

bool RecordingShell::execute(const std::string& file, const std::string& arguments)
{
    ShellStart start;
    start.kind = ShellStart::Kind::execute;
    start.file = file;
    start.arguments = arguments;
    start.directory = getCurrentDirectory();
    // The start fails only on an exact match with a name given to failStartsOf; it is recorded
    // either way.
    start.succeeded = failing.count(file) == 0;
    starts.push_back(start);
    return start.succeeded;
}

bool RecordingShell::runHidden(const std::string& commandLine)
{
    ShellStart start;
    start.kind = ShellStart::Kind::hidden;
    // The whole command line goes into file and arguments stays empty, so failStartsOf must name
    // the entire line.
    start.file = commandLine;
    start.directory = getCurrentDirectory();
    start.succeeded = failing.count(commandLine) == 0;
    starts.push_back(start);
    return start.succeeded;
}

void RecordingShell::postQuit(int exitCode)
{
    // The window system keeps only the first exit code posted.
    windows.postQuit(exitCode);
}

bool RecordingShell::fileExists(const std::string& path)
{
    std::error_code error;
    // The error_code overload reports failures instead of throwing; any error counts as absent.
    const auto status = std::filesystem::status(std::filesystem::u8path(path), error);
    return !error && std::filesystem::exists(status);
}

std::string RecordingShell::getCurrentDirectory()
{
    std::error_code error;
    const std::filesystem::path directory = std::filesystem::current_path(error);
    // An empty result makes the constructor fall back to the bare executable name.
    if (error)
        return std::string();
    try {
        // A failed conversion to UTF-8 also yields an empty string.
        return directory.u8string();
    } catch (const std::exception&) {
        return std::string();
    }
}

} // namespace tarnwick::launcher::headless
