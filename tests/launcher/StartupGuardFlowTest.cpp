// The start-up guard: the window is built beside the data reader without touching any data
// object, and a checked build stops on a call into one from the thread that builds the window.
#include "HeadlessBackend.h"
#include "LauncherTestSupport.h"

#include "filesystem/FilePackageManager.h"
#include "launcher/LauncherWindow.h"
#include "locale/GameLocaleManager.h"
#include "mods/ModManager.h"
#include "options/GameConfigs.h"
#include "options/GameOptionManager.h"
#include "support/StartupGuard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace {

namespace fs = std::filesystem;
using namespace tarnwick::launcher;

TEST(StartupGuardFlowTest, TheWindowIsBuiltInAnEmptyDirectoryWithoutTouchingAnyData)
{
    // In a checked build any call into the option manager, the value store, the locale
    // manager, the mod manager's directory changes or the package manager's lookups stops the
    // process here; in every build the directory stays empty (no option file, no log).
    testsupport::ScratchDir dir;
    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    {
        headless::HeadlessBackend backend;
        std::unique_ptr<LauncherWindow> window;
        {
            const util::WindowBuildScope building;
            window = std::make_unique<LauncherWindow>(backend.get());
        }
        ASSERT_TRUE(window != nullptr);
        window.reset();
    }
    EXPECT_TRUE(fs::is_empty(dir.path())) << "the window's construction made a file";
    fs::current_path(before);
}

TEST(StartupGuardDeathTest, ACallIntoADataObjectWhileTheWindowIsBuiltStopsACheckedBuild)
{
    if (!util::isStartupGuardChecked())
        GTEST_SKIP() << "the guard stops only debug and sanitizer builds";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* call;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"GameOptionManager::getInstance", [] { game::GameOptionManager::getInstance(); }},
        {"GameConfigs::getInstance", [] { game::GameConfigs::getInstance(); }},
        {"getLocaleManager", [] { game::getLocaleManager(); }},
        {"ModManager::enterActiveModFolder", [] { game::getModManager().enterActiveModFolder(); }},
        {"FilePackageManager::getFile",
         [] { tarnwick::filesystem::FilePackageManager::getInstance().getFile("data/misc/launcher_conf.txt"); }},
    };
    for (const Case& c : cases) {
        EXPECT_DEATH(
            {
                const util::WindowBuildScope building;
                c.act();
            },
            std::string("startup guard: ") + c.call)
            << c.call;
    }
    // Outside the window's construction, and on any other thread, the same calls are free.
    EXPECT_FALSE(util::isBuildingWindowBesideData());
}

} // namespace
