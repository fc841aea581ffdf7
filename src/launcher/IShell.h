// The shell seam: starting programs and documents, the running executable's path, the quit
// request, file existence, the current directory, the display modes and the Shift key. Implemented by the
// Win32 back end (win32/: ShellExecuteA, GetModuleFileNameA, PostQuitMessage,
// EnumDisplaySettingsA) and by the headless back end's recording shell (headless/), which
// records every start instead of starting anything.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarnwick::launcher {

// One display mode of the primary display, as EnumDisplaySettingsA reports it. fields tells
// which of the other members are valid (the Win32 DM_* bits below).
struct DisplayMode {
    static constexpr std::uint32_t bitsPerPixelField = 0x00040000; // DM_BITSPERPEL
    static constexpr std::uint32_t widthField = 0x00080000;        // DM_PELSWIDTH
    static constexpr std::uint32_t heightField = 0x00100000;       // DM_PELSHEIGHT

    std::uint32_t fields = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

class IShell {
public:
    virtual ~IShell() = default;

    // Starts a program or opens a document with the default verb, no working directory and
    // the normal show state; relative names resolve against the current directory. arguments
    // is the whole argument text, empty for no arguments at all. Returns true when the
    // program was started or the document opened (Win32: ShellExecuteA returned more than 32).
    virtual bool execute(const std::string& file, const std::string& arguments) = 0;
    // Starts a command line with a hidden window without waiting for it (util::hiddencommand);
    // true when the process was started.
    virtual bool runHidden(const std::string& commandLine) = 0;
    // Full path of the running executable (GetModuleFileNameA, at most 1023 bytes); the empty
    // text when it cannot be found.
    virtual std::string getExecutablePath() = 0;
    // Asks the message loop to end with the given exit code once the current message has been
    // handled (PostQuitMessage).
    virtual void postQuit(int exitCode) = 0;
    // True when a status query on path (relative to the current directory) succeeds.
    virtual bool fileExists(const std::string& path) = 0;
    // The current working directory; the empty text when it cannot be read.
    virtual std::string getCurrentDirectory() = 0;
    // The primary display's modes in enumeration order (mode numbers 0, 1, 2, ...), unfiltered.
    virtual std::vector<DisplayMode> getDisplayModes() = 0;
    // Whether a Shift key is held down now (Win32: its physical state, GetAsyncKeyState, which
    // also knows of a key pressed before this process started).
    virtual bool isShiftKeyDown() = 0;
};

} // namespace tarnwick::launcher
