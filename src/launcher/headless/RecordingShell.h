// The headless back end of the shell seam (IShell.h): records every program start instead of
// starting anything, answers file and directory queries from the real disk, and serves display
// modes that the test injects.
#pragma once

#include "launcher/IShell.h"

#include <set>
#include <string>
#include <vector>

namespace tarnwick::launcher::headless {

class HeadlessWindowSystem;

struct ShellStart {
    enum class Kind { execute, hidden };
    Kind kind = Kind::execute;
    std::string file;      // execute: the program or document; hidden: the whole command line
    std::string arguments; // execute: the argument text ("" for none); hidden: ""
    std::string directory; // the working directory at the time of the start
    bool succeeded = true;
};

class RecordingShell : public IShell {
public:
    // Quit requests go to windows' message loop. The executable path starts as the current
    // directory at construction followed by "/velmora_launcher.exe".
    explicit RecordingShell(HeadlessWindowSystem& windows);

    // Records the start; it fails (returns false) when file is in the set of failing names.
    bool execute(const std::string& file, const std::string& arguments) override;
    // Records the command line; fails when the whole line is in the set of failing names.
    bool runHidden(const std::string& commandLine) override;
    std::string getExecutablePath() override { return executablePath; }
    void postQuit(int exitCode) override;
    // A status query on the real disk, relative to the current directory.
    bool fileExists(const std::string& path) override;
    std::string getCurrentDirectory() override;
    std::vector<DisplayMode> getDisplayModes() override { return displayModes; }
    bool isShiftKeyDown() override { return shiftDown; }

    const std::vector<ShellStart>& getStarts() const { return starts; }
    void clearStarts() { starts.clear(); }
    void setExecutablePath(const std::string& path) { executablePath = path; }
    void setDisplayModes(const std::vector<DisplayMode>& modes) { displayModes = modes; }
    // The player holds Shift down (true) or lets it go.
    void setShiftKeyDown(bool down) { shiftDown = down; }
    // Makes every later start of this file (or hidden command line) fail.
    void failStartsOf(const std::string& file) { failing.insert(file); }

private:
    HeadlessWindowSystem& windows;
    std::vector<ShellStart> starts;
    std::string executablePath;
    std::vector<DisplayMode> displayModes;
    std::set<std::string> failing;
    bool shiftDown = false;
};

} // namespace tarnwick::launcher::headless
