// The process-wide log: five severities, a lazily created file with a date header, and a
// recursive lock so that lines from different threads never interleave.
#pragma once

#include <atomic>
#include <cstdio>
#include <ctime>
#include <string>

namespace util {

// Threads: the instance is created by the first getInstance or by createInstance, whichever
// comes first, on any thread: both take one creation lock, so that threads asking for the first
// instance at the same moment share one. Every thread may write messages (each line under the
// process-wide lock) and read the level. createInstance and destroyInstance belong to the
// thread that owns the process's start and end (WinMain, a test's set-up and tear-down): no
// other thread may hold a reference to the instance they replace or destroy.
class Logger {
public:
    // Replaces the current instance (if any) by a new one for fileName. The file is created,
    // or truncated, only when the first admitted message arrives.
    static void createInstance(const char* fileName);
    // The current instance; creates one for "logs/log.txt" when there is none.
    static Logger& getInstance();
    // Destroys the current instance (deleting the process-wide lock, closing its file) and
    // clears the pointer.
    static void destroyInstance();
    // Whether the process-wide lock exists: an instance creates it, its destruction deletes it.
    static bool hasProcessLock();

    // Messages. A null text is written as "(null)"; texts are never format strings.
    // Nothing is written unless the log level admits the severity (error 1, warning 2,
    // info 3, debug and debugDetail 4). The level starts at 0: nothing is written.
    void error(const char* text);
    void warning(const char* text);
    void info(const char* text);
    void debug(const char* text);
    void debugDetail(const char* text);

    void error(const std::string& text) { error(text.c_str()); }
    void warning(const std::string& text) { warning(text.c_str()); }
    void info(const std::string& text) { info(text.c_str()); }
    void debug(const std::string& text) { debug(text.c_str()); }
    void debugDetail(const std::string& text) { debugDetail(text.c_str()); }

    int getLogLevel() const { return logLevel.load(std::memory_order_relaxed); }
    // Not used by the launcher itself; tests and tools raise the level to see messages.
    void setLogLevel(int level) { logLevel.store(level, std::memory_order_relaxed); }

    // The line that opens a new log file for the given local time, CR LF included: day,
    // month and hour without leading zeros, minutes always as two digits ("1.2.2010 [0:03]").
    static std::string formatHeader(const std::tm& local);

    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

private:
    explicit Logger(const char* name);
    ~Logger();

    void write(int threshold, const char* prefix, const char* text);
    // Writes one piece, opening the file (with its header line) first when needed.
    void writePiece(const char* text, bool lineEnd);

    std::atomic<int> logLevel;
    std::string fileName;
    std::FILE* file;
};

} // namespace util
