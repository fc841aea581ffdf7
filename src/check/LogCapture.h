// Capture of what the launcher's own code logs: the process-wide Logger is pointed at a
// temporary file for a while, and the lines written there are handed back.
#pragma once

#include <string>
#include <vector>

namespace tarnwick::check {

// While it exists, util::Logger writes every message up to level (1 errors, 2 warnings too)
// into a file of the system's temporary folder. finish() (or destruction) ends the capture:
// the file is removed and the Logger is reset to its default, silent state.
class LogCapture {
public:
    explicit LogCapture(int level);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The captured lines without their line ends and without the file's date header, e.g.
    // "ERROR: Zip archive data4.vdz could not be opened.". Ends the capture.
    std::vector<std::string> finish();

private:
    std::string path;
    bool active = true;
};

} // namespace tarnwick::check
