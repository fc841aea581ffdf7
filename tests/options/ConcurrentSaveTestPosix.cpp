// Two launcher processes saving the option file in one game directory at the same time: a
// reader must only ever find one complete file or the other.
#include "OptionTestSupport.h"

#include "options/GameOption.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using game::GameOptionManager;

class ConcurrentSaveTest : public optiontest::OptionFixture {};

// Saves count times, switching screen_width between two values so that every save writes.
[[noreturn]] void saveRepeatedly(int first, int second, int count)
{
    GameOptionManager& manager = GameOptionManager::getInstance();
    bool ok = true;
    for (int i = 0; i < count; ++i) {
        manager.getOption("screen_width")->setInt(i % 2 == 0 ? first : second);
        // save() is called before the && so every pass saves even after a failure, and ok still
        // records whether any save failed.
        ok = manager.save() && ok;
    }
    _exit(ok ? 0 : 1); // no destructors: the manager would save once more
}

} // namespace

TEST_F(ConcurrentSaveTest, ReaderSeesOnlyCompleteFilesWhileTwoProcessesSave)
{
    std::filesystem::create_directory("config");
    GameOptionManager& manager = loadOptions();
    // The first child alternates 1001 and 1002 and the second 2001 and 2002, so each of the four
    // saved files recorded here is a text a reader may legitimately find.
    const int widths[] = {1001, 1002, 2001, 2002};
    std::set<std::string> complete;
    for (const int width : widths) {
        manager.getOption("screen_width")->setInt(width);
        ASSERT_TRUE(manager.save());
        complete.insert(testsupport::readFile("config/options.txt"));
    }
    ASSERT_EQ(complete.size(), 4u);

    constexpr int saves = 150;
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        // The child runs saveRepeatedly, which never returns because it ends with _exit; only the
        // parent continues below.
        writers[w] = fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0)
            saveRepeatedly(widths[2 * w], widths[2 * w + 1], saves);
    }

    int reads = 0;
    int broken = 0;
    std::string example;
    int running = 2;
    int statuses[2] = {-1, -1};
    // The parent reads the file as fast as it can until both children are reaped; WNOHANG polls
    // without blocking, and statuses[w] stays -1 until that child is collected, so each decrements
    // running once.
    while (running > 0) {
        const std::string content = testsupport::readFile("config/options.txt");
        ++reads;
        if (complete.count(content) == 0) {
            ++broken;
            // Only the first torn read is kept, cut to 64 bytes, to show in the failure message.
            if (example.empty())
                example = content.substr(0, 64) + " ... (" + std::to_string(content.size()) + " bytes)";
        }
        for (int w = 0; w < 2; ++w) {
            int status = 0;
            if (statuses[w] == -1 && waitpid(writers[w], &status, WNOHANG) == writers[w]) {
                statuses[w] = status;
                --running;
            }
        }
    }
    for (int w = 0; w < 2; ++w) {
        EXPECT_TRUE(WIFEXITED(statuses[w]) && WEXITSTATUS(statuses[w]) == 0) << "writer " << w;
    }
    EXPECT_GT(reads, 10);
    EXPECT_EQ(broken, 0) << "of " << reads << " reads, for example " << example;
    EXPECT_EQ(complete.count(testsupport::readFile("config/options.txt")), 1u);
    // Only options.txt may remain in config once both writers finish: no temporary file from a
    // save is left beside it.
    for (const auto& entry : std::filesystem::directory_iterator("config"))
        EXPECT_EQ(entry.path().filename().string(), "options.txt");
}
