// Running command lines with a hidden window: the length limit, start failures, the argument
// split, waiting for the end, returning at once, and the bounded wait that leaves the process
// running. The programs started are the helper built beside this test.
#include "support/HiddenCommand.h"
#include "support/Logger.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using util::Logger;
using util::hiddencommand;
using util::hiddencommandBounded;

namespace {

struct HiddenCommandTest : ::testing::Test {
    testsupport::ScratchDir scratch;
    HiddenCommandTest()
    {
        Logger::createInstance("hidden.log");
        Logger::getInstance().setLogLevel(4);
    }
    ~HiddenCommandTest() override { Logger::destroyInstance(); }

    // Everything logged so far, without the header line.
    static std::string logged()
    {
        const std::string log = testsupport::readFile("hidden.log");
        const size_t end = log.find("\r\n");
        return end == std::string::npos ? std::string() : log.substr(end + 2);
    }
};

// The helper program, quoted, followed by its arguments.
std::string helper(const std::string& arguments)
{
    return std::string("\"") + HIDDENCOMMAND_HELPER + "\" " + arguments;
}

// Polls for a file that another process writes; false after a generous minute.
bool waitForFile(const std::string& file)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!testsupport::fileExists(file)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace

TEST_F(HiddenCommandTest, RefusesNullAndCommandsLongerThan512Bytes)
{
    EXPECT_FALSE(hiddencommand(nullptr, true));
    EXPECT_EQ(logged(), "ERROR: hiddencommand - Null parameter given.\r\n");

    const std::string start = helper("args out.txt ");
    const std::string exact = start + std::string(512 - start.size(), 'x');
    ASSERT_EQ(exact.size(), 512u);
    EXPECT_TRUE(hiddencommand(exact.c_str(), true));
    EXPECT_EQ(testsupport::readFile("out.txt"), std::string(512 - start.size(), 'x') + "\n");

    const std::string tooLong = helper("args lng.txt ") + std::string(512 - start.size() + 1, 'y');
    ASSERT_EQ(tooLong.size(), 513u);
    EXPECT_FALSE(hiddencommand(tooLong.c_str(), true));
    EXPECT_FALSE(testsupport::fileExists("lng.txt"));
    EXPECT_EQ(logged(), "ERROR: hiddencommand - Null parameter given.\r\n"
                        "ERROR: hiddencommand - Command string too long.\r\n");
}

TEST_F(HiddenCommandTest, CommandThatCannotStartIsReportedWithItsText)
{
    for (const char* command : {"no_such_program_4711.exe --flag", "", "\"\" x"}) {
        Logger::createInstance("hidden.log");
        Logger::getInstance().setLogLevel(4);
        EXPECT_FALSE(hiddencommand(command, false)) << command;
        EXPECT_EQ(logged(), std::string("ERROR: hiddencommand - Failed to run given command.\r\n"
                                        "DEBUG: ") +
                                command + "\r\n")
            << command;
    }
}

TEST_F(HiddenCommandTest, ArgumentsAreSplitByTheWindowsRules)
{
    struct Case {
        const char* tail;
        std::vector<std::string> args;
    } cases[] = {
        {"a  b\tc", {"a", "b", "c"}},
        {"\"a b\" c", {"a b", "c"}},
        {"a\\b \\\\server\\share\\", {"a\\b", "\\\\server\\share\\"}},
        {"a\\\"b", {"a\"b"}},
        {"a\\\\\"b c\"", {"a\\b c"}},
        {"a\\\\\\\\\"b\"", {"a\\\\b"}},
        {"\"\" x", {"", "x"}},
        {"\"open", {"open"}},
        {"a\"b c\"d e", {"ab cd", "e"}},
    };
    for (const Case& c : cases) {
        const std::string command = helper(std::string("args out.txt ") + c.tail);
        ASSERT_TRUE(hiddencommand(command.c_str(), true)) << command;
        std::string expected;
        for (const std::string& arg : c.args)
            expected += arg + "\n";
        EXPECT_EQ(testsupport::readFile("out.txt"), expected) << command;
    }
}

TEST_F(HiddenCommandTest, BackslashesInTheProgramPathAreAccepted)
{
    std::string program = HIDDENCOMMAND_HELPER;
    for (char& c : program) {
        if (c == '/')
            c = '\\';
    }
    const std::string command = program + " args out.txt ok";
    EXPECT_TRUE(hiddencommand(command.c_str(), true));
    EXPECT_EQ(testsupport::readFile("out.txt"), "ok\n");
}

TEST_F(HiddenCommandTest, WaitEndsWhenTheProcessEnds)
{
    // The helper writes its file only after a pause, so the file exists on return only if
    // the call waited for the process to end.
    const std::string command = helper("late 300 out.txt");
    EXPECT_TRUE(hiddencommand(command.c_str(), true));
    EXPECT_EQ(testsupport::readFile("out.txt"), "done\n");
    EXPECT_EQ(logged(), "");
}

TEST_F(HiddenCommandTest, WithoutWaitReturnsWhileTheProcessRuns)
{
    // The helper cannot end before the gate file exists, which the test creates only after
    // the call returned; a call that waited would have run into the time limit and said so.
    const std::string command = helper("gate gate.txt out.txt");
    EXPECT_TRUE(hiddencommand(command.c_str(), false));
    EXPECT_EQ(logged(), "");
    testsupport::writeFile("gate.txt", "");
    EXPECT_TRUE(waitForFile("out.txt"));
}

TEST_F(HiddenCommandTest, WaitGivesUpAtTheQueryLimitAndLeavesTheProcessRunning)
{
    const std::string command = helper("gate gate.txt out.txt");
    EXPECT_TRUE(hiddencommandBounded(command.c_str(), true, 10, 3));
    EXPECT_EQ(logged(), "WARNING: hiddencommand - Command did not terminate within time limit\r\n"
                        "DEBUG: " +
                            command + "\r\n");
    EXPECT_FALSE(testsupport::fileExists("out.txt"));
    testsupport::writeFile("gate.txt", "");
    EXPECT_TRUE(waitForFile("out.txt")) << "the process was stopped instead of left running";
}
