// Log capture for the parser tests.
#include "ParserTestSupport.h"

#include "TestSupport.h"
#include "support/Logger.h"

#include <sstream>

namespace parsertest {

LogCapture::LogCapture()
{
    // Level 4 is set so that the WARNING and DEBUG lines the tests compare against reach the file.
    util::Logger::createInstance("capture.log");
    util::Logger::getInstance().setLogLevel(4);
}

LogCapture::~LogCapture()
{
    util::Logger::destroyInstance();
}

std::vector<std::string> LogCapture::lines()
{
    // Destroying the logger first closes the file, so the text read back is complete; the first
    // line read is the header and is dropped.
    util::Logger::destroyInstance();
    std::istringstream in(testsupport::readFile("capture.log"));
    std::vector<std::string> result;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        // A trailing carriage return is stripped, so lines ended by "\r\n" compare equal to plain
        // strings.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!header) {
            result.push_back(line);
        }
        header = false;
    }
    // A new logger writing to a second file keeps an instance alive for later logging and for the
    // destructor, while capture.log stays as it was.
    util::Logger::createInstance("capture.log.rest");
    return result;
}

} // namespace parsertest
