// Pieces shared by the launcher tests: the flow tests' fixture, a small game directory written
// into the working directory, zip archives made on the spot, the saved option file read back,
// and the reset of the process-wide objects between runs of the launcher.
#pragma once

#include "HeadlessBackend.h"
#include "TestSupport.h"

#include "launcher/LauncherApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace launchertest {

// The frame of a flow test: a scratch game directory, the headless back end with its player,
// and the launcher that runs on it; starting it as a new process would, its process exit, and
// a tear-down that leaves the process-wide objects as a new test expects them.
class FlowTest : public ::testing::Test {
protected:
    // Restores the option manager's file replacer, ends the launcher and resets the
    // process-wide objects (resetProcessState) while the last game directory is current.
    void TearDown() override;

    // Runs the start-up sequence in base() with these arguments, as a new process would: the
    // game directory becomes current, the mod manager reads it, and a LauncherApp is built on
    // the back end.
    void startLauncher(const std::vector<std::string>& arguments = {});
    // What process exit does after the loop has ended: the window goes, then the option
    // manager is destroyed and saves into the directory current then.
    void exitProcess();

    // The game directory: the scratch directory unless a test chooses another.
    virtual std::filesystem::path base() const { return dir.path(); }
    const std::vector<tarnwick::launcher::headless::ShellStart>& starts() { return backend->getShell().getStarts(); }
    // The control of a live dialog; a test failure and a blank control when there is none.
    tarnwick::launcher::headless::HeadlessControl& control(int templateId, int id);

    testsupport::ScratchDir dir;
    std::unique_ptr<tarnwick::launcher::headless::HeadlessBackend> backend =
        std::make_unique<tarnwick::launcher::headless::HeadlessBackend>();
    std::unique_ptr<tarnwick::launcher::LauncherApp> app;
};

// Destroys the option manager (which saves into the current directory) and the value store,
// the locale manager and the registered packages, so that the next run starts as a new process
// would. Call it while the game directory of the run that ends is still current.
void resetProcessState();
// Registers a directory package (it resolves paths against whatever directory is current)
// with the file package manager, for tests that read data without a LauncherApp.
void addDirectoryPackage();

// The GUI bank file of language "en" or "de" that writeLocale() writes.
std::string guiFile(const std::string& language, bool withStartFailedKey = true);

// Writes the locale files of two languages (0 "en", 1 "de") below dir: locales.txt,
// configuration.txt and one GUI file per language holding the window caption, every control
// key of both dialogs and the value names of the settings written by writeLauncherConf().
// With withStartFailedKey false the GUI files lack "launcher_error_start_failed".
void writeLocale(const std::filesystem::path& dir, bool withStartFailedKey = true);
// Writes data/misc/launcher_conf.txt below dir with the settings the tests use:
// Language (en, de, mixed catch-all), GraphicsDetail (low, high), VSync, Texture Detail Level,
// Fullscreen, Sounds, and settings bound to controls the dialogs lack: Physics Quality,
// Physics Hardware, Fake Shadows Texture Quality, High Quality Lightmap.
void writeLauncherConf(const std::filesystem::path& dir);
// A whole game directory below dir: locale, launcher configuration, an empty "config" folder
// and, when userOptions is not empty, config/options.txt with that text.
void writeGameDirectory(const std::filesystem::path& dir, const std::string& userOptions = "");
// A mod folder mods/<folder> below dir with a description (display name) and its own
// config/options.txt (userOptions; the folder "config" exists in any case).
void writeMod(const std::filesystem::path& dir, const std::string& folder, const std::string& displayName,
              const std::string& userOptions = "");
// mods/active.txt below dir naming folder.
void writeActiveMod(const std::filesystem::path& dir, const std::string& folder);

// A zip archive with stored (uncompressed) members.
void writeStoredZip(const std::filesystem::path& file,
                    const std::vector<std::pair<std::string, std::string>>& members);

// The value of key in group of a saved option file; "<missing>" when the file, the group or
// the key is absent.
std::string savedOption(const std::filesystem::path& optionFile, const std::string& group, const std::string& key);

// The current integer value of an option by name (the option manager must be loaded).
int optionInt(const std::string& name);
bool optionBool(const std::string& name);

} // namespace launchertest
