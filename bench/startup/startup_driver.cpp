// The timing driver of the Wine start-up benchmark. It starts the launcher and the bare dialog
// program in turn (interleaved, the order alternating per round), measures the time from
// process creation to the first visible dialog of the new process, and ends the process.
// Prints one line per measurement and the medians.
//
// Usage: startup_driver.exe <rounds> <bare dir> <label>=<launcher dir or program>...
//        startup_driver.exe idle <launcher dir> <seconds>
//        startup_driver.exe once <launcher dir> <bound seconds> <hold seconds>
// (Windows paths; a directory holds its program, bare_dialog.exe or velmora_launcher.exe, and
// a path that ends in ".exe" names the program to compare with the bare one, started in its
// own directory). The second form starts the launcher, prints "visible" once its
// dialog is up and keeps it running for that many seconds, so that the caller can measure
// its processor time from outside (Wine reports no times of other processes). The third form
// starts the launcher once and prints "visible <ms>" when its dialog is up within the bound,
// or "hang <ms>" when it is not (the process still running) and then keeps the process alive
// for the hold seconds, so that the caller can dump its threads' stacks, or "ended <ms>" when
// it ended without a window; exit code 0, 1 (hang) or 2 (ended).
#include "../Median.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Search {
    bool found;
};

bool isDialog(HWND window)
{
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    return lstrcmpW(name, L"#32770") == 0;
}

// A visible dialog among the thread's top-level windows: one that is itself a dialog, or a
// visible window with a visible child dialog (the launcher's dialogs are children of its main
// window). The probe runs every millisecond while the program starts, and under Wine every
// question about another process's window is a round trip to the server that the starting
// program needs too; so it asks only about the started thread's own top-level windows and
// looks for child dialogs by class, instead of enumerating the whole desktop and every child
// window (which made the probe cost grow with the number of controls being measured).
BOOL CALLBACK findVisibleDialog(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<Search*>(data);
    if (!IsWindowVisible(window))
        return TRUE;
    if (isDialog(window)) {
        search->found = true;
        return FALSE;
    }
    for (HWND child = FindWindowExW(window, nullptr, L"#32770", nullptr); child != nullptr;
         child = FindWindowExW(window, child, L"#32770", nullptr)) {
        if (IsWindowVisible(child)) {
            search->found = true;
            return FALSE;
        }
    }
    return TRUE;
}

double now(const LARGE_INTEGER& frequency)
{
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return static_cast<double>(count.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

struct Started {
    PROCESS_INFORMATION info{};
    double milliseconds = -1; // creation to visible dialog; -1: none within the time limit
};

Started startAndWait(const std::wstring& dir, const std::wstring& program, const LARGE_INTEGER& frequency,
                     double boundMilliseconds = 60000)
{
    Started result;
    std::wstring path = dir + L"\\" + program;
    std::wstring commandLine = L"\"" + path + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    const double start = now(frequency);
    if (!CreateProcessW(path.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &startup,
                        &result.info))
        return result;
    for (;;) {
        Search search{false};
        EnumThreadWindows(result.info.dwThreadId, findVisibleDialog, reinterpret_cast<LPARAM>(&search));
        const double elapsed = now(frequency) - start;
        if (search.found) {
            result.milliseconds = elapsed;
            break;
        }
        if (elapsed > boundMilliseconds || WaitForSingleObject(result.info.hProcess, 0) == WAIT_OBJECT_0)
            break;
        Sleep(1);
    }
    return result;
}

void finish(Started& started)
{
    if (started.info.hProcess == nullptr)
        return;
    TerminateProcess(started.info.hProcess, 0);
    WaitForSingleObject(started.info.hProcess, 10000);
    CloseHandle(started.info.hThread);
    CloseHandle(started.info.hProcess);
    started.info = PROCESS_INFORMATION{};
}

std::wstring widen(const char* text)
{
    const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring result(static_cast<std::size_t>(size > 0 ? size - 1 : 0), L'\0');
    if (size > 1)
        MultiByteToWideChar(CP_UTF8, 0, text, -1, &result[0], size);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    // The desktop (under Wine a process of its own) before the first start, so that no
    // measured program waits for it.
    GetDesktopWindow();
    if (argc == 4 && std::string(argv[1]) == "idle") {
        Started s = startAndWait(widen(argv[2]), L"velmora_launcher.exe", frequency);
        std::printf(s.milliseconds >= 0 ? "visible\n" : "no window\n");
        std::fflush(stdout);
        if (s.milliseconds >= 0)
            Sleep(static_cast<DWORD>(std::atof(argv[3]) * 1000));
        finish(s);
        return 0;
    }
    if (argc == 5 && std::string(argv[1]) == "once") {
        const double bound = std::atof(argv[3]) * 1000;
        const double start = now(frequency);
        Started s = startAndWait(widen(argv[2]), L"velmora_launcher.exe", frequency, bound);
        const double elapsed = now(frequency) - start;
        int code = 0;
        if (s.milliseconds >= 0) {
            std::printf("visible %.1f\n", s.milliseconds);
        } else if (s.info.hProcess != nullptr && WaitForSingleObject(s.info.hProcess, 0) == WAIT_TIMEOUT) {
            std::printf("hang %.1f\n", elapsed);
            code = 1;
        } else {
            std::printf("ended %.1f\n", elapsed);
            code = 2;
        }
        std::fflush(stdout);
        if (code == 1)
            Sleep(static_cast<DWORD>(std::atof(argv[4]) * 1000));
        finish(s);
        return code;
    }
    if (argc < 4) {
        std::printf("usage: startup_driver <rounds> <bare dir> <label>=<launcher dir>...\n");
        return 2;
    }
    const int rounds = std::max(1, std::atoi(argv[1]));
    const std::wstring bareDir = widen(argv[2]);
    struct Game {
        std::string label;
        std::wstring dir;
        std::wstring program;
        std::vector<double> launcher, bare, ratios;
    };
    std::vector<Game> games;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::size_t equals = arg.find('=');
        if (equals == std::string::npos)
            return 2;
        std::wstring path = widen(arg.substr(equals + 1).c_str());
        std::wstring program = L"velmora_launcher.exe";
        const std::size_t separator = path.find_last_of(L"\\/");
        if (path.size() > 4 && lstrcmpiW(path.c_str() + path.size() - 4, L".exe") == 0 && separator != std::wstring::npos) {
            program = path.substr(separator + 1);
            path.resize(separator);
        }
        games.push_back({arg.substr(0, equals), path, program, {}, {}, {}});
    }
    int failures = 0;
    // One unmeasured start of each program first: file caches and Wine's own start-up state.
    for (int warmup = 0; warmup < 2; ++warmup) {
        for (Game& game : games) {
            Started s = startAndWait(game.dir, game.program, frequency);
            finish(s);
        }
        Started b = startAndWait(bareDir, L"bare_dialog.exe", frequency);
        finish(b);
    }
    for (int round = 0; round < rounds; ++round) {
        for (Game& game : games) {
            double launcher = -1, bare = -1;
            for (int k = 0; k < 2; ++k) {
                const bool launcherTurn = (k == 0) == (round % 2 == 0);
                Started s = launcherTurn ? startAndWait(game.dir, game.program, frequency)
                                         : startAndWait(bareDir, L"bare_dialog.exe", frequency);
                (launcherTurn ? launcher : bare) = s.milliseconds;
                finish(s);
                Sleep(50);
            }
            if (launcher < 0 || bare < 0) {
                ++failures;
                continue;
            }
            game.launcher.push_back(launcher);
            game.bare.push_back(bare);
            game.ratios.push_back(launcher / bare);
            std::printf("  round %2d %-6s program %8.1f ms  bare %8.1f ms  ratio %.2f\n", round + 1, game.label.c_str(),
                        launcher, bare, launcher / bare);
            std::fflush(stdout);
        }
    }
    // Each program against the bare one and, when a window floor was measured, each launcher
    // against the floor (what the launcher's own work adds to what its windows cost).
    const Game* floor = nullptr;
    for (const Game& game : games) {
        if (game.label == "floor" && !game.launcher.empty())
            floor = &game;
    }
    std::printf("\nmedians over %d rounds (creation to visible dialog):\n", rounds);
    for (const Game& game : games) {
        const double l = median(game.launcher), b = median(game.bare);
        std::printf("  %-6s program %8.1f ms  bare %8.1f ms  ratio of medians %.2f  median of round ratios %.2f",
                    game.label.c_str(), l, b, b > 0 ? l / b : 0, median(game.ratios));
        if (floor != nullptr && &game != floor && !game.launcher.empty())
            std::printf("  / window floor %.2f", l / median(floor->launcher));
        std::printf("\n");
    }

    if (failures > 0)
        std::printf("%d measurements failed (no visible dialog in time)\n", failures);
    return failures == 0 ? 0 : 1;
}
