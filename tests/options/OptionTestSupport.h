// Pieces shared by the option tests: a game directory as the working directory, the directory
// package on the process-wide file manager, a captured log, and a clean option manager.
#pragma once

#include "TestSupport.h"
#include "options/GameConfigs.h"
#include "options/GameOptionManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace optiontest {

// Raises the log level to show everything and sends the lines to a file of the scratch folder.
class LogCapture {
public:
    explicit LogCapture(const std::filesystem::path& file);
    ~LogCapture();
    // Every line logged so far, without the date header, with the severity prefix
    // ("WARNING: Cannot change a read-only option value.").
    std::vector<std::string> lines() const;
    // Number of lines equal to line.
    int count(const std::string& line) const;

private:
    std::filesystem::path file;
};

// The line end that a text-mode C stream writes on this platform ("\n" or "\r\n").
std::string textLineEnd();

// Replaces every "\n" of text by textLineEnd().
std::string withTextLineEnds(const std::string& text);

// A game directory as the working directory, with the log captured. On tear-down the option
// manager (which saves) and then the value store are destroyed while the directory is current.
class OptionFixture : public ::testing::Test {
protected:
    OptionFixture();
    ~OptionFixture() override;

    // A new manager with load() done.
    game::GameOptionManager& loadOptions();
    // Destroys the manager and the store, as the launcher does between its two passes.
    void destroyOptions();

    testsupport::ScratchDir dir;
    LogCapture log;
};

} // namespace optiontest
