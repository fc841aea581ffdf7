// Win32 implementation of support/HiddenCommand.h: CreateProcessA with a hidden window and a
// bounded GetExitCodeProcess poll.
#include "support/HiddenCommand.h"

#include "support/Logger.h"

#include <cstring>
#include <windows.h>

namespace util {

namespace {

// CreateProcessA may write into the command line it is given, so the command is copied here.
char commandBuffer[513];

} // namespace

bool hiddencommandBounded(const char* command, bool wait, int pauseMilliseconds, int queryLimit)
{
    Logger& log = Logger::getInstance();
    if (command == nullptr) {
        log.error("hiddencommand - Null parameter given.");
        return false;
    }
    const size_t length = std::strlen(command);
    if (length > sizeof(commandBuffer) - 1) {
        log.error("hiddencommand - Command string too long.");
        return false;
    }
    std::memcpy(commandBuffer, command, length + 1);

    STARTUPINFOA startup;
    std::memset(&startup, 0, sizeof(startup));
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process;
    std::memset(&process, 0, sizeof(process));

    if (!CreateProcessA(nullptr, commandBuffer, nullptr, nullptr, FALSE,
                        CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup,
                        &process)) {
        log.error("hiddencommand - Failed to run given command.");
        log.debug(command);
        return false;
    }

    if (pauseMilliseconds < 0)
        pauseMilliseconds = 0;
    if (wait) {
        DWORD status = STILL_ACTIVE;
        int queries = 0;
        while (status == STILL_ACTIVE) {
            GetExitCodeProcess(process.hProcess, &status);
            Sleep(static_cast<DWORD>(pauseMilliseconds));
            if (++queries >= queryLimit) {
                log.warning("hiddencommand - Command did not terminate within time limit");
                log.debug(command);
                break;
            }
        }
    }
    // The handles are only needed for the wait; the process itself is left alone.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

bool hiddencommand(const char* command, bool wait)
{
    return hiddencommandBounded(command, wait, 100, 101);
}

} // namespace util
