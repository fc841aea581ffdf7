// POSIX implementation of support/HiddenCommand.h: the command line is split as Windows splits
// it and the program is started with posix_spawn, without a shell, its output discarded.
#include "support/HiddenCommand.h"

#include "support/Logger.h"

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

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Splits a command line into arguments by the Windows rules. The first token (the program)
// ends at the next blank, or, when it starts with a double quote, at the next double quote;
// it knows no escapes. Every further argument follows the C runtime's rules: blanks separate
// arguments outside quotes; 2n backslashes before a double quote give n backslashes and the
// quote toggles quoting, 2n+1 give n backslashes and a literal quote; a doubled quote inside
// quotes gives one literal quote; other backslashes are literal.
std::vector<std::string> splitCommandLine(const std::string& line)
{
    std::vector<std::string> args;
    size_t i = 0;
    const size_t n = line.size();

    std::string program;
    if (i < n && line[i] == '"') {
        ++i;
        while (i < n && line[i] != '"')
            program += line[i++];
        if (i < n)
            ++i; // closing quote
    } else {
        while (i < n && !isBlank(line[i]))
            program += line[i++];
    }
    args.push_back(program);

    for (;;) {
        while (i < n && isBlank(line[i]))
            ++i;
        if (i >= n)
            break;
        std::string arg;
        bool inQuotes = false;
        while (i < n) {
            size_t backslashes = 0;
            while (i < n && line[i] == '\\') {
                ++backslashes;
                ++i;
            }
            if (i < n && line[i] == '"') {
                arg.append(backslashes / 2, '\\');
                if (backslashes % 2 == 1) {
                    arg += '"';
                    ++i;
                } else if (inQuotes && i + 1 < n && line[i + 1] == '"') {
                    arg += '"';
                    i += 2;
                } else {
                    inQuotes = !inQuotes;
                    ++i;
                }
                continue;
            }
            arg.append(backslashes, '\\');
            if (i >= n || (isBlank(line[i]) && !inQuotes))
                break;
            arg += line[i++];
        }
        args.push_back(arg);
    }
    return args;
}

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
