// POSIX implementation of support/HiddenCommand.h: the command line is split by the Windows
// rules (support/WindowsCommandLine.h) and the program is started with posix_spawn, without a
// shell, its output discarded.
#include "support/HiddenCommand.h"

#include "support/Logger.h"
#include "support/WindowsCommandLine.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace util {

namespace {

constexpr size_t maxCommandLength = 512;
// The exit status Windows reports for a process that still runs.
constexpr int stillActive = 259;

// Sets up a child that is detached from the launcher's terminal (a session of its own, as a
// new console is on Windows), reads nothing and writes nowhere, and inherits no other
// descriptors.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    bool ok = true;

    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
        ok = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0 &&
             posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0) == 0 &&
             posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0) == 0 &&
             posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0;
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        sigdelset(&all, SIGKILL);
        sigdelset(&all, SIGSTOP);
        ok = ok && posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
             posix_spawnattr_setsigdefault(&attributes, &all) == 0 &&
             posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK |
                                                       POSIX_SPAWN_SETSIGDEF) == 0;
    }
    ~SpawnSetup()
    {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

bool startProcess(const std::string& line, pid_t& pid)
{
    std::vector<std::string> args;
    try {
        args = splitCommandLine(line);
    } catch (const std::exception&) {
        return false;
    }
    std::string& program = args[0];
    for (char& c : program) {
        if (c == '\\')
            c = '/';
    }
    if (program.empty())
        return false;

    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    SpawnSetup setup;
    if (!setup.ok)
        return false;
    // A name without a slash is searched on PATH, as Windows searches its path for it.
    const bool searchPath = program.find('/') == std::string::npos;
    const int result = searchPath
                           ? posix_spawnp(&pid, program.c_str(), &setup.actions, &setup.attributes,
                                          argv.data(), environ)
                           : posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attributes,
                                         argv.data(), environ);
    return result == 0;
}

// A child that is not waited for is reaped in the background, so that it leaves no zombie
// behind when it ends; it is never stopped.
void reapLater(pid_t pid)
{
    try {
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::exception&) {
        // Without a thread the child stays a zombie until the launcher exits.
    }
}

// The child's state as Windows would report it: stillActive while it runs, otherwise its
// exit status. A child that cannot be queried any more counts as ended.
int queryStatus(pid_t pid)
{
    int status = 0;
    pid_t result;
    do {
        result = waitpid(pid, &status, WNOHANG);
    } while (result == -1 && errno == EINTR);
    if (result == 0)
        return stillActive;
    if (result == pid && WIFEXITED(status))
        return WEXITSTATUS(status);
    return 1;
}

} // namespace

bool hiddencommandBounded(const char* command, bool wait, int pauseMilliseconds, int queryLimit)
{
    Logger& log = Logger::getInstance();
    if (command == nullptr) {
        log.error("hiddencommand - Null parameter given.");
        return false;
    }
    if (std::strlen(command) > maxCommandLength) {
        log.error("hiddencommand - Command string too long.");
        return false;
    }

    pid_t pid = 0;
    if (!startProcess(command, pid)) {
        log.error("hiddencommand - Failed to run given command.");
        log.debug(command);
        return false;
    }

    if (!wait) {
        reapLater(pid);
        return true;
    }
    if (pauseMilliseconds < 0)
        pauseMilliseconds = 0;
    int status = stillActive;
    int queries = 0;
    while (status == stillActive) {
        status = queryStatus(pid);
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMilliseconds));
        if (++queries >= queryLimit) {
            log.warning("hiddencommand - Command did not terminate within time limit");
            log.debug(command);
            break;
        }
    }
    if (status == stillActive)
        reapLater(pid);
    return true;
}

bool hiddencommand(const char* command, bool wait)
{
    return hiddencommandBounded(command, wait, 100, 101);
}

} // namespace util
