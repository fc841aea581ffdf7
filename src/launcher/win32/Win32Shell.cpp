// Implements the Win32 shell of Win32Shell.h.
#include "launcher/win32/Win32Shell.h"

#include "launcher/win32/SystemLibrary.h"
#include "support/HiddenCommand.h"

#include <windows.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

namespace tarnwick::launcher::win32 {

namespace {

// The record size handed to the enumeration in dmSize: 156 bytes, the layout up to the panning
// fields that every supported Windows version knows. The size tells the system which fields
// the caller has room for; it fills the size and frequency fields the mode list reads and
// never writes past that size, whatever newer fields a later header declares.
constexpr WORD displayModeRecordSize = 156;
static_assert(sizeof(DEVMODEA) >= displayModeRecordSize, "DEVMODEA smaller than the record asked for");

constexpr DWORD executablePathBuffer = 1024;

using ShellExecuteFunction = HINSTANCE(WINAPI*)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);

// ShellExecuteA from the system folder's shell library, loaded at the first use and kept: only
// Play and the editor buttons need it.
ShellExecuteFunction shellExecute()
{
    static const auto function =
        reinterpret_cast<ShellExecuteFunction>(systemFunction(L"shell32.dll", "ShellExecuteA"));
    return function;
}

} // namespace

bool Win32Shell::execute(const std::string& file, const std::string& arguments)
{
    const ShellExecuteFunction execute = shellExecute();
    if (execute == nullptr)
        return false;
    HINSTANCE result =
        execute(nullptr, nullptr, file.c_str(), arguments.empty() ? nullptr : arguments.c_str(), nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

bool Win32Shell::runHidden(const std::string& commandLine)
{
    return util::hiddencommand(commandLine.c_str(), false);
}

std::string Win32Shell::getExecutablePath()
{
    char buffer[executablePathBuffer] = {};
    const DWORD length = GetModuleFileNameA(nullptr, buffer, executablePathBuffer);
    if (length == 0 || length >= executablePathBuffer)
        return std::string();
    return std::string(buffer, length);
}

void Win32Shell::postQuit(int exitCode)
{
    PostQuitMessage(exitCode);
}

bool Win32Shell::fileExists(const std::string& path)
{
    struct _stat64 status;
    return _stat64(path.c_str(), &status) == 0;
}

std::string Win32Shell::getCurrentDirectory()
{
    char buffer[MAX_PATH * 4] = {};
    const DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
    if (length == 0 || length >= sizeof buffer)
        return std::string();
    return std::string(buffer, length);
}

std::vector<DisplayMode> Win32Shell::getDisplayModes()
{
    std::vector<DisplayMode> modes;
    for (DWORD number = 0;; ++number) {
        DEVMODEA record;
        std::memset(&record, 0, sizeof record);
        record.dmSize = displayModeRecordSize;
        if (!EnumDisplaySettingsA(nullptr, number, &record))
            break;
        DisplayMode mode;
        mode.fields = record.dmFields;
        mode.bitsPerPixel = record.dmBitsPerPel;
        mode.width = record.dmPelsWidth;
        mode.height = record.dmPelsHeight;
        modes.push_back(mode);
    }
    return modes;
}

bool Win32Shell::isShiftKeyDown()
{
    return (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
}

} // namespace tarnwick::launcher::win32
