// What every end-to-end scenario driver shares: its time limits, the launcher started in a
// prepared game directory with its window and launch dialog found, screenshot paths, and a
// main that reads the driver's locations before running the scenarios.
#pragma once

#include "PlayerDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

namespace e2e {

constexpr DWORD startTimeout = 60000;
constexpr DWORD actionTimeout = 15000;

inline std::filesystem::path screenshotPath(const std::string& name)
{
    return settings().artifacts / (name + ".bmp");
}

// The text of a message box: its static controls, one per line.
inline std::wstring messageText(HWND box)
{
    std::wstring message;
    for (const std::wstring& text : staticTexts(box))
        message += text + L"\n";
    return message;
}

// The launcher started in a prepared game directory, with its window and launch dialog found.
struct RunningLauncher {
    Process process;
    HWND window = nullptr;
    HWND launchDialog = nullptr;
};

inline void startLauncher(const std::filesystem::path& game, RunningLauncher& run)
{
    requestDrawnWindowFrames();
    ASSERT_TRUE(run.process.start(game / "velmora_launcher.exe", game)) << "cannot start the launcher";
    run.window = waitForLauncherWindow(run.process.id(), startTimeout);
    ASSERT_NE(run.window, nullptr) << "no visible window of class \"editor window\"";
    run.launchDialog = waitForDialog(run.window, DialogKind::launch, actionTimeout);
    ASSERT_NE(run.launchDialog, nullptr) << "no visible launch dialog";
}

// The body of a driver's main: GoogleTest's flags, then the driver's own locations.
inline int runScenarios(int argc, char** argv, const char* driverName)
{
    testing::InitGoogleTest(&argc, argv);
    if (!readSettings(argc, argv)) {
        std::cerr << "usage: " << driverName
                  << " --launcher=EXE --stub=EXE --demo=DIR --work=DIR --artifacts=DIR [gtest flags]\n";
        return 2;
    }
    return RUN_ALL_TESTS();
}

} // namespace e2e
