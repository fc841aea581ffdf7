// Shared pieces of the option tests.
#include "OptionTestSupport.h"

#include "filesystem/FilePackageManager.h"
#include "filesystem/StandardPackage.h"
#include "support/Logger.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace optiontest {

LogCapture::LogCapture(const std::filesystem::path& file) : file(file)
{
    // Each capture replaces the process-wide logger so that it writes to this capture's file, then
    // sets level 4 on it; the destructor destroys that logger again.
    util::Logger::createInstance(file.string().c_str());
    util::Logger::getInstance().setLogLevel(4);
}

LogCapture::~LogCapture() { util::Logger::destroyInstance(); }

// Splits the file at "\r\n" and drops the first piece, the header. For "H\r\nA\r\nB\r\n" it
// returns {"A", "B"}: a final "\r\n" adds no empty line, since start then equals the size. A line
// ending in a bare "\n" stays joined to the next one.
std::vector<std::string> LogCapture::lines() const
{
    const std::string text = testsupport::readFile(file);
    std::vector<std::string> result;
    std::size_t start = 0;
    bool header = true;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        if (!header)
            result.push_back(text.substr(start, end - start));
        header = false;
        start = end + 2;
    }
    return result;
}

int LogCapture::count(const std::string& line) const
{
    const std::vector<std::string> all = lines();
    // Compares whole lines exactly, so a line that merely contains the text is not counted.
    return static_cast<int>(std::count(all.begin(), all.end(), line));
}

std::string textLineEnd()
{
    // The static lambda runs once per process. It writes "\n" through a text-mode ("w") stream,
    // reads the bytes back with testsupport::readFile, and deletes the probe file.
    static const std::string lineEnd = [] {
        const std::filesystem::path probe =
            std::filesystem::temp_directory_path() / "launcher-options-line-end-probe.txt";
        if (std::FILE* file = std::fopen(probe.string().c_str(), "w")) {
            std::fputs("\n", file);
            std::fclose(file);
        }
        const std::string written = testsupport::readFile(probe);
        std::filesystem::remove(probe);
        return written;
    }();
    return lineEnd;
}

std::string withTextLineEnds(const std::string& text)
{
    std::string result;
    // For example, when textLineEnd() is "\r\n", "a\nb" becomes "a\r\nb"; when it is "\n", the
    // text comes back unchanged.
    for (const char c : text) {
        if (c == '\n')
            result += textLineEnd();
        else
            result += c;
    }
    return result;
}

namespace {

void registerDirectoryPackage()
{
    // The static flag makes the registration happen once per process, with priority 999. The file
    // manager is process-wide, so registering in every fixture would add the package again and
    // again.
    static const bool registered = [] {
        tarnwick::filesystem::FilePackageManager::getInstance().addPackage(
            std::make_shared<tarnwick::filesystem::StandardPackage>(), 999);
        return true;
    }();
    (void)registered;
}

} // namespace

// Members are built in declaration order, dir before log, so the log file's folder already exists
// when the capture opens it.
OptionFixture::OptionFixture() : log(dir.path() / "test.log") { registerDirectoryPackage(); }

OptionFixture::~OptionFixture()
{
    // This runs before the members dir and log are destroyed. Whatever the manager does on
    // destruction therefore still happens in the scratch directory and is still logged. Resetting
    // the file replacer keeps a replacer set by one test out of the next.
    destroyOptions();
    game::GameOptionManager::setFileReplacer(nullptr);
}

game::GameOptionManager& OptionFixture::loadOptions()
{
    game::GameOptionManager& manager = game::GameOptionManager::getInstance();
    // load() runs on every call, so a second call on a live instance loads again.
    manager.load();
    return manager;
}

void OptionFixture::destroyOptions()
{
    // The manager goes first, then the GameConfigs store.
    game::GameOptionManager::destroyInstance();
    game::GameConfigs::destroyInstance();
}

} // namespace optiontest
