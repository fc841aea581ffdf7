// A stand-in for the game executable, used by the end-to-end tests: it records the command line
// it was started with and the directory it was started in, then exits at once.
#include <windows.h>

#include <cwchar>
#include <string>

namespace {

// The part of a Win32 command line after the program name, by the rules the C runtime uses for
// argv[0]: a quoted name runs to the next quote, an unquoted one to the first blank. The blanks
// that separate the name from the arguments are not part of the result.
std::wstring argumentText(const wchar_t* commandLine)
{
    const wchar_t* p = commandLine;
    if (*p == L'"') {
        ++p;
        while (*p != L'\0' && *p != L'"') ++p;
        if (*p == L'"') ++p;
    } else {
        while (*p != L'\0' && *p != L' ' && *p != L'\t') ++p;
    }
    while (*p == L' ' || *p == L'\t') ++p;
    return p;
}

std::string toUtf8(const std::wstring& text)
{
    if (text.empty()) return {};
    int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                   nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &result[0], size, nullptr,
                        nullptr);
    return result;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    wchar_t directory[MAX_PATH * 4] = {};
    GetCurrentDirectoryW(MAX_PATH * 4, directory);

    // The record goes beside the stub (the game's base directory), wherever it was started from.
    wchar_t self[MAX_PATH * 4] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
    std::wstring recordPath = self;
    std::size_t slash = recordPath.find_last_of(L"\\/");
    recordPath = (slash == std::wstring::npos ? std::wstring() : recordPath.substr(0, slash + 1)) +
                 L"game_started.txt";

    const wchar_t* commandLine = GetCommandLineW();
    std::string record = "cwd=" + toUtf8(directory) + "\n" + "cmdline=" + toUtf8(commandLine) + "\n" +
                         "args=" + toUtf8(argumentText(commandLine)) + "\n";

    HANDLE file = CreateFileW(recordPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    BOOL ok = WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == record.size() ? 0 : 1;
}
