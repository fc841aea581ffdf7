// The log file: nothing below the level, lazy creation with a header, CR LF lines, and
// whole lines from concurrent writers.
#include "support/Logger.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <regex>
#include <thread>
#include <vector>

using util::Logger;

namespace {

// The destructor destroys the singleton, so whatever instance a test leaves behind is gone before
// the next test starts.
struct LoggerTest : ::testing::Test {
    testsupport::ScratchDir scratch;
    ~LoggerTest() override { Logger::destroyInstance(); }
};

// Strips the header line and returns the rest.
std::string bodyOf(const std::string& log)
{
    // Everything after the first CR LF is the body. With no CR LF at all, as in an empty file, the
    // body is empty. For example, "1.2.2010 [0:03]\r\nERROR: e\r\n" gives "ERROR: e\r\n".
    const size_t end = log.find("\r\n");
    return end == std::string::npos ? std::string() : log.substr(end + 2);
}

} // namespace

TEST_F(LoggerTest, LevelZeroWritesNothingAndCreatesNoFile)
{
    // The level is never set here, so this relies on a fresh instance starting at the level where
    // nothing is written and the file is not even created.
    Logger::createInstance("test.log");
    Logger& log = Logger::getInstance();
    log.error("e");
    log.warning("w");
    log.info("i");
    log.debug("d");
    log.debugDetail("dd");
    EXPECT_FALSE(testsupport::fileExists("test.log"));
}

// Level N admits the first N severities in the order error, warning, info, debug. At level 4
// debugDetail also appears, with the prefix "  DEBUG: " (two leading spaces).
TEST_F(LoggerTest, LevelSelectsSeveritiesAndPrefixes)
{
    struct Case {
        int level;
        const char* body;
    } cases[] = {
        {1, "ERROR: e\r\n"},
        {2, "ERROR: e\r\nWARNING: w\r\n"},
        {3, "ERROR: e\r\nWARNING: w\r\nINFO: i\r\n"},
        {4, "ERROR: e\r\nWARNING: w\r\nINFO: i\r\nDEBUG: d\r\n  DEBUG: dd\r\n"},
    };
    for (const Case& c : cases) {
        Logger::createInstance("levels.log");
        Logger& log = Logger::getInstance();
        log.setLogLevel(c.level);
        log.error("e");
        log.warning("w");
        log.info("i");
        log.debug("d");
        log.debugDetail("dd");
        // The file is read only after the instance is destroyed. Each round recreates the same
        // file name, and the expected bodies hold just that round's lines, so earlier rounds'
        // lines must not remain.
        Logger::destroyInstance();
        EXPECT_EQ(bodyOf(testsupport::readFile("levels.log")), c.body) << "level " << c.level;
    }
}

TEST_F(LoggerTest, HeaderNullTextAndPercentSigns)
{
    // Old content is written first. The header check anchored at the start and the exact body show
    // that the file is started afresh rather than appended to.
    testsupport::writeFile("old.log", "previous run\r\n");
    Logger::createInstance("old.log");
    Logger& log = Logger::getInstance();
    log.setLogLevel(4);
    // A null text is written as "(null)". The percent signs on the next line come out literally,
    // not as format directives.
    log.warning(static_cast<const char*>(nullptr));
    log.info("100% %s %n done");
    const std::string text = testsupport::readFile("old.log");
    // The header pattern is day.month.year [hour:minute] followed by CR LF, for example "7.3.2010
    // [9:05]".
    const std::regex header(R"(^\d{1,2}\.\d{1,2}\.\d{4} \[\d{1,2}:\d\d\]\r\n)");
    EXPECT_TRUE(std::regex_search(text, header)) << text;
    EXPECT_EQ(bodyOf(text), "WARNING: (null)\r\nINFO: 100% %s %n done\r\n");
}

TEST_F(LoggerTest, UnopenableFileIsRetriedOnTheNextMessage)
{
    // The folder "later" does not exist yet, so the open fails and "lost" is dropped. Once the
    // folder exists, the next message opens the file, writes the header and logs only "kept".
    Logger::createInstance("later/retry.log");
    Logger& log = Logger::getInstance();
    log.setLogLevel(1);
    log.error("lost");
    EXPECT_FALSE(testsupport::fileExists("later/retry.log"));
    std::filesystem::create_directory("later");
    log.error("kept");
    const std::string text = testsupport::readFile("later/retry.log");
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(^\d{1,2}\.\d{1,2}\.\d{4} \[\d{1,2}:\d\d\]\r\n)"))) << text;
    EXPECT_EQ(bodyOf(text), "ERROR: kept\r\n");
}

TEST(LoggerHeaderTest, LeadingZeroOnlyForMinutes)
{
    const struct {
        int year, month, day, hour, minute;
        const char* header;
    } cases[] = {
        {2010, 2, 1, 0, 3, "1.2.2010 [0:03]\r\n"},
        {2010, 3, 7, 9, 5, "7.3.2010 [9:05]\r\n"},
        {1999, 12, 31, 23, 59, "31.12.1999 [23:59]\r\n"},
        {2024, 10, 10, 10, 10, "10.10.2024 [10:10]\r\n"},
    };
    for (const auto& c : cases) {
        std::tm local{};
        // std::tm counts years from 1900 and months from zero. So 2010-02-01 becomes tm_year 110
        // and tm_mon 1, which formatHeader turns back into "1.2.2010 [0:03]", padding only the
        // minutes.
        local.tm_year = c.year - 1900;
        local.tm_mon = c.month - 1;
        local.tm_mday = c.day;
        local.tm_hour = c.hour;
        local.tm_min = c.minute;
        EXPECT_EQ(Logger::formatHeader(local), c.header);
    }
}

TEST_F(LoggerTest, SecondCreateInstanceStartsItsOwnFile)
{
    Logger::createInstance("first.log");
    Logger::getInstance().setLogLevel(1);
    Logger::getInstance().error("one");
    // Creating a second instance replaces the first. Each file then holds only its own message.
    Logger::createInstance("second.log");
    Logger::getInstance().setLogLevel(1);
    Logger::getInstance().error("two");
    EXPECT_EQ(bodyOf(testsupport::readFile("first.log")), "ERROR: one\r\n");
    EXPECT_EQ(bodyOf(testsupport::readFile("second.log")), "ERROR: two\r\n");
}

TEST_F(LoggerTest, ProcessLockExistsExactlyWhileAnInstanceDoes)
{
    Logger::destroyInstance();
    EXPECT_FALSE(Logger::hasProcessLock());
    Logger::createInstance("lock.log");
    EXPECT_TRUE(Logger::hasProcessLock());
    // Replacing the instance deletes the old lock and creates a new one that works.
    Logger::createInstance("lock.log");
    EXPECT_TRUE(Logger::hasProcessLock());
    Logger::getInstance().setLogLevel(1);
    Logger::getInstance().error("after replacing");
    EXPECT_EQ(bodyOf(testsupport::readFile("lock.log")), "ERROR: after replacing\r\n");
    Logger::destroyInstance();
    EXPECT_FALSE(Logger::hasProcessLock());
    // With no instance, getInstance creates one, and the process lock comes back with it.
    Logger::getInstance();
    EXPECT_TRUE(Logger::hasProcessLock());
}

TEST_F(LoggerTest, LinesOfConcurrentThreadsNeverInterleave)
{
    Logger::createInstance("threads.log");
    // Level 2 admits warnings. Each of the 4 threads writes 300 identical lines carrying its own
    // digit and letter, giving 1200 lines in all.
    Logger::getInstance().setLogLevel(2);
    const int threads = 4, perThread = 300;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t] {
            const std::string text = "thread " + std::to_string(t) + " " + std::string(40, char('a' + t));
            for (int i = 0; i < perThread; ++i)
                Logger::getInstance().warning(text);
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    const std::string body = bodyOf(testsupport::readFile("threads.log"));
    int lines = 0;
    size_t start = 0;
    for (size_t end; (end = body.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = body.substr(start, end - start);
        // "WARNING: thread " is 16 characters long, so index 16 holds the thread's digit. A
        // shorter line yields -1, which fails the assertion instead of reading past the end.
        const int t = line.size() > 16 ? line[16] - '0' : -1;
        ASSERT_TRUE(t >= 0 && t < threads) << line;
        EXPECT_EQ(line, "WARNING: thread " + std::to_string(t) + " " + std::string(40, char('a' + t)));
        ++lines;
    }
    // The final start position reaches the body's end only if the last line ends with CR LF and no
    // fragment trails it.
    EXPECT_EQ(start, body.size());
    EXPECT_EQ(lines, threads * perThread);
}

TEST_F(LoggerTest, ThreadsAskingForTheFirstInstanceAtOnceShareOne)
{
    // Repeated, since one round of eight threads rarely meets in the unguarded window.
    for (int round = 0; round < 50; ++round) {
        Logger::destroyInstance();
        std::vector<Logger*> seen(8, nullptr);
        std::vector<std::thread> threads;
        // Each thread increments ready and then spins until all 8 have done so, so their
        // getInstance calls start nearly together.
        std::atomic<int> ready{0};
        for (std::size_t t = 0; t < seen.size(); ++t) {
            threads.emplace_back([&, t] {
                ++ready;
                while (ready.load() < static_cast<int>(seen.size())) {
                }
                seen[t] = &Logger::getInstance();
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        // Every thread must have received the same instance, the one that still exists after they
        // join.
        for (Logger* logger : seen)
            ASSERT_EQ(logger, &Logger::getInstance()) << "round " << round;
    }
}
