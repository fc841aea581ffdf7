// Runs a command line as a separate process with a hidden window, optionally waiting a
// bounded time for it to end. Not for concurrent use (on Windows all calls share one
// command buffer).
#pragma once

namespace util {

// Starts command (a NUL-terminated command line whose first token names the program) and,
// when wait is set, waits until it ends: status queries with a 100 ms pause after each, at
// most 101 queries (about 10.1 s). A process still running then is left running.
// Returns true when the process was started (whether or not it ended within the wait).
// Bad input: a null command logs "hiddencommand - Null parameter given." and one longer than
// 512 bytes logs "hiddencommand - Command string too long."; a command that cannot be started
// logs "hiddencommand - Failed to run given command." and the command. All three return false
// and start nothing. A wait that runs out logs "hiddencommand - Command did not terminate
// within time limit" and the command, and returns true.
// On POSIX the program is started without a shell: the line is split into arguments as
// Windows splits it, backslashes in the program path become slashes, a program name without a
// slash is searched on PATH, and the standard streams go to /dev/null.
bool hiddencommand(const char* command, bool wait);

// The same with a chosen wait bound (pause after each query, number of queries); the
// function above uses 100 ms and 101. Lets tests reach the time-limit path quickly. A negative
// pause counts as 0; a limit below 1 still makes one query.
bool hiddencommandBounded(const char* command, bool wait, int pauseMilliseconds, int queryLimit);

} // namespace util
