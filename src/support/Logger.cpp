// Logger: lazily opened binary log file with a local-time header and CR LF line ends.
#include "support/Logger.h"

#include <atomic>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>

namespace util {

namespace {

// The current instance. Read without a lock on the fast path of getInstance; created, replaced
// and destroyed only under creationLock, so that threads that ask for the first instance at the
// same time get one and the same.
std::atomic<Logger*> instance{nullptr};

// Never destroyed, so that it outlives every logger and every static destructor.
std::mutex& creationLock()
{
    static std::mutex* const lock = new std::mutex;
    return *lock;
}

// The one lock of the whole process that serialises the writing of messages. A Logger creates
// it unless it exists (has_value() is the flag that keeps it from being created twice) and
// deletes it when the Logger is destroyed. The holder itself is never destroyed, so no static
// destructor runs over it while a logger may still be in use at process exit.
std::optional<std::recursive_mutex>& processLock()
{
    static std::optional<std::recursive_mutex>* const lock =
        std::make_unique<std::optional<std::recursive_mutex>>().release();
    return *lock;
}

// The header as a fixed buffer, so that writing it never allocates.
struct HeaderLine {
    char text[96];
};

void formatHeaderLine(const std::tm& local, HeaderLine& line)
{
    const int tens = local.tm_min / 10 % 10, ones = local.tm_min % 10;
    const char minutes[3] = {static_cast<char>('0' + tens), static_cast<char>('0' + ones), '\0'};
    std::snprintf(line.text, sizeof line.text, "%d.%d.%d [%d:%s]%s", local.tm_mday, local.tm_mon + 1,
                  local.tm_year + 1900, local.tm_hour, minutes, "\r\n");
}

} // namespace

void Logger::createInstance(const char* fileName)
{
    std::lock_guard<std::mutex> hold(creationLock());
    delete instance.exchange(nullptr);
    instance.store(new Logger(fileName), std::memory_order_release);
}

Logger& Logger::getInstance()
{
    if (Logger* current = instance.load(std::memory_order_acquire))
        return *current;
    std::lock_guard<std::mutex> hold(creationLock());
    if (instance.load(std::memory_order_relaxed) == nullptr)
        instance.store(new Logger("logs/log.txt"), std::memory_order_release);
    return *instance.load(std::memory_order_relaxed);
}

bool Logger::hasProcessLock()
{
    return processLock().has_value();
}

void Logger::destroyInstance()
{
    std::lock_guard<std::mutex> hold(creationLock());
    delete instance.exchange(nullptr);
}

Logger::Logger(const char* name)
    : logLevel(0), fileName(name != nullptr ? name : ""), file(nullptr)
{
    std::optional<std::recursive_mutex>& lock = processLock();
    if (!lock.has_value())
        lock.emplace();
}

Logger::~Logger()
{
    processLock().reset();
    if (file != nullptr)
        std::fclose(file);
}

std::string Logger::formatHeader(const std::tm& local)
{
    HeaderLine line;
    formatHeaderLine(local, line);
    return line.text;
}

void Logger::error(const char* text) { write(1, "ERROR: ", text); }
void Logger::warning(const char* text) { write(2, "WARNING: ", text); }
void Logger::info(const char* text) { write(3, "INFO: ", text); }
void Logger::debug(const char* text) { write(4, "DEBUG: ", text); }
void Logger::debugDetail(const char* text) { write(4, "  DEBUG: ", text); }

void Logger::write(int threshold, const char* prefix, const char* text)
{
    if (logLevel < threshold)
        return;
    std::lock_guard<std::recursive_mutex> hold(*processLock());
    writePiece(prefix, false);
    writePiece(text != nullptr ? text : "(null)", true);
}

void Logger::writePiece(const char* text, bool lineEnd)
{
    if (file == nullptr) {
        file = std::fopen(fileName.c_str(), "wb");
        if (file == nullptr)
            return;
        std::time_t now = std::time(nullptr);
        std::tm local{};
        if (const std::tm* converted = std::localtime(&now))
            local = *converted;
        HeaderLine line;
        formatHeaderLine(local, line);
        std::fputs(line.text, file);
    }
    std::fputs(text, file);
    if (lineEnd)
        std::fputs("\r\n", file);
    std::fflush(file);
}

} // namespace util
