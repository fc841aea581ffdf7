// Capture of the launcher's log lines: implements LogCapture.h.
#include "check/LogCapture.h"

#include "support/Logger.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace tarnwick::check {

namespace {

// Builds a file name that differs on each call: a random number, the steady clock's tick count and
// a counter that grows with every call in this process. When the system's temporary folder cannot
// be found, the current directory is used instead.
std::string temporaryLogPath()
{
    static unsigned counter = 0;
    std::error_code error;
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error)
        folder = std::filesystem::path(".");
    std::random_device random;
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    std::ostringstream name;
    name << "velmora_check_" << random() << "_" << ticks << "_" << ++counter << ".log";
    return (folder / name.str()).string();
}

} // namespace

// The path is set before the Logger is created on it. The level goes to setLogLevel unchanged.
LogCapture::LogCapture(int level) : path(temporaryLogPath())
{
    util::Logger::createInstance(path.c_str());
    util::Logger::getInstance().setLogLevel(level);
}

LogCapture::~LogCapture()
{
    // After an explicit finish(), active is already false, so destruction does nothing more.
    if (active)
        finish();
}

std::vector<std::string> LogCapture::finish()
{
    std::vector<std::string> lines;
    // A second call returns an empty list, because the file is already gone.
    if (!active)
        return lines;
    active = false;
    // Closes the file; the next getInstance() makes a default logger whose level 0 writes nothing.
    util::Logger::destroyInstance();
    {
        std::ifstream in(path, std::ios::binary);
        std::string line;
        // Only the first line is dropped, whatever it holds. An empty file yields an empty list.
        bool header = true;
        while (std::getline(in, line)) {
            // The file is opened in binary mode, so a line written with "\r\n" keeps its '\r' and
            // must lose it here.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (header) {
                header = false;
                continue;
            }
            lines.push_back(line);
        }
    }
    // The file is removed whether or not it could be read, and a failed removal is ignored.
    std::remove(path.c_str());
    return lines;
}

} // namespace tarnwick::check
