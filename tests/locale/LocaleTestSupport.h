// Shared fixture of the locale tests: a scratch game directory read through the process-wide
// package manager, and the error lines logged while a test runs.
#pragma once

#include "filesystem/FilePackageManager.h"
#include "filesystem/StandardPackage.h"
#include "support/Logger.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace localetest {

struct LocaleFixture : ::testing::Test {
    testsupport::ScratchDir scratch;

    LocaleFixture()
    {
        // The directory package resolves names against the working directory, which is the
        // scratch folder of the running test; it is registered once per process.
        static const bool registered = [] {
            tarnwick::filesystem::FilePackageManager::getInstance().addPackage(
                std::make_shared<tarnwick::filesystem::StandardPackage>(), 999);
            return true;
        }();
        (void)registered;
        util::Logger::createInstance("locale-test.log");
        util::Logger::getInstance().setLogLevel(1); // errors only
    }
    ~LocaleFixture() override { util::Logger::destroyInstance(); }

    // The error texts logged so far, in order, without their "ERROR: " prefix.
    static std::vector<std::string> errors()
    {
        const std::string log = testsupport::readFile("locale-test.log");
        std::vector<std::string> lines;
        size_t start = log.find("\r\n");
        if (start == std::string::npos)
            return lines;
        start += 2;
        for (size_t end; (end = log.find("\r\n", start)) != std::string::npos; start = end + 2) {
            const std::string line = log.substr(start, end - start);
            const std::string prefix = "ERROR: ";
            if (line.compare(0, prefix.size(), prefix) == 0)
                lines.push_back(line.substr(prefix.size()));
        }
        return lines;
    }
    // Starts a fresh log, forgetting what was logged so far.
    static void clearLog()
    {
        util::Logger::createInstance("locale-test.log");
        util::Logger::getInstance().setLogLevel(1);
        testsupport::writeFile("locale-test.log", "");
    }
};

} // namespace localetest
