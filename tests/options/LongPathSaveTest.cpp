// Saving the option file of a game folder whose path comes close to the longest path the
// system opens: the temporary copy fits wherever the file itself does, and a path that does not
// fit is reported as too long.
#include "OptionTestSupport.h"
#include "PathLimit.h"

#include "filesystem/PathUtil.h"
#include "options/GameOption.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;
using game::GameOptionManager;

// The characters that follow the game folder in the option file's path: "/config/options.txt".
constexpr std::size_t kOptionFileTail = 19;

// Folders nested below the working directory until the working directory's absolute path is
// length characters long, entered on construction. Each is made and entered by its own name,
// and removed again the same way, so that no path handed to the system is longer than one
// name (the whole path may exceed what the system opens).
class DeepFolder {
public:
    explicit DeepFolder(std::size_t length) : top(fs::current_path())
    {
        std::size_t current = top.string().size();
        while (current < length) {
            // A separator and a name each time; never leave room for a separator alone.
            const std::size_t room = length - current;
            std::size_t name = std::min<std::size_t>(room - 1, 200);
            if (room - 1 - name == 1)
                --name;
            levels.emplace_back(name, 'g');
            fs::create_directory(levels.back());
            fs::current_path(levels.back());
            current += 1 + name;
        }
    }
    ~DeepFolder()
    {
        std::error_code ignored;
        while (!levels.empty()) {
            fs::current_path("..", ignored);
            fs::remove_all(levels.back(), ignored);
            levels.pop_back();
        }
        fs::current_path(top, ignored);
    }
    DeepFolder(const DeepFolder&) = delete;
    DeepFolder& operator=(const DeepFolder&) = delete;

private:
    fs::path top;
    std::vector<std::string> levels;
};

std::vector<std::string> filesInConfig()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator("config"))
        names.push_back(entry.path().filename().string());
    return names;
}

bool failingReplace(const std::string&, const std::string&) { return false; }

class LongPathSaveTest : public optiontest::OptionFixture {};

} // namespace

TEST_F(LongPathSaveTest, TheOptionFileSavesWheneverItsOwnPathFits)
{
    const std::size_t limit = optiontest::longestOpenablePath();
    // From a path that leaves many characters to spare to the longest that is opened.
    for (const std::size_t spare : {std::size_t{40}, std::size_t{20}, std::size_t{1}, std::size_t{0}}) {
        const DeepFolder folder(limit - spare - kOptionFileTail);
        ASSERT_EQ(fs::current_path().string().size() + kOptionFileTail, limit - spare);
        GameOptionManager& manager = loadOptions();
        manager.getOption("screen_width")->setInt(1280);
        EXPECT_TRUE(manager.save()) << spare;
        EXPECT_FALSE(manager.wasPathTooLong()) << spare;
        EXPECT_NE(testsupport::readFile("config/options.txt").find("screen_width = 1280"), std::string::npos)
            << spare;
        // Saved again over the file it wrote; a failure of another kind is not taken for a long path.
        manager.getOption("screen_width")->setInt(640);
        EXPECT_TRUE(manager.save()) << spare;
        GameOptionManager::setFileReplacer(&failingReplace);
        manager.getOption("screen_width")->setInt(800);
        EXPECT_FALSE(manager.save()) << spare;
        EXPECT_FALSE(manager.wasPathTooLong()) << spare;
        GameOptionManager::setFileReplacer(nullptr);
        EXPECT_NE(testsupport::readFile("config/options.txt").find("screen_width = 640"), std::string::npos)
            << spare;
        EXPECT_EQ(filesInConfig(), std::vector<std::string>{"options.txt"}) << spare;
        manager.getOption("screen_width")->setInt(640); // nothing left to write at tear-down
        destroyOptions();
    }
}

TEST_F(LongPathSaveTest, AnOptionFilePathTooLongForTheSystemIsReportedAsSuch)
{
    const DeepFolder folder(optiontest::longestOpenablePath() + 5 - kOptionFileTail);
    GameOptionManager& manager = loadOptions();
    manager.getOption("screen_width")->setInt(1280);
    EXPECT_FALSE(manager.save());
    EXPECT_TRUE(manager.wasPathTooLong());
    EXPECT_EQ(log.count("ERROR: GameOptionManager::save - The path of the option file is too long for the system, the "
                        "previous file is kept: " +
                        tarnwick::filesystem::joinPath(fs::current_path().string(), "config/options.txt")),
              1);
    game::GameOptionManager::discardInstance();
    game::GameConfigs::destroyInstance();
}
