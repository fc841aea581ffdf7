// The timing driver of the Wine start-up benchmark. It starts the launcher and the bare dialog
// program in turn (interleaved, the order alternating per round), measures the time from
// process creation to the first visible dialog of the new process, and ends the process.
// Prints one line per measurement and the medians.
//
// Usage: startup_driver.exe <rounds> <bare dir> <label>=<launcher dir>...
//        startup_driver.exe idle <launcher dir> <seconds>
// (directories as Windows paths; each holds its program: bare_dialog.exe or
// velmora_launcher.exe). The second form starts the launcher, prints "visible" once its
// dialog is up and keeps it running for that many seconds, so that the caller can measure
// its processor time from outside (Wine reports no times of other processes).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Search {
    DWORD process;
    bool found;
};

bool isDialog(HWND window)
{
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    return lstrcmpW(name, L"#32770") == 0;
}

BOOL CALLBACK findChildDialog(HWND child, LPARAM data)
{
    auto* search = reinterpret_cast<Search*>(data);
    if (IsWindowVisible(child) && isDialog(child)) {
        search->found = true;
        return FALSE;
    }
    return TRUE;
}

// A visible dialog of the process: a top-level one, or a child dialog of a visible top-level
// window (the launcher's dialogs are children of its main window).
BOOL CALLBACK findTopLevel(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<Search*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->process || !IsWindowVisible(window))
        return TRUE;
    if (isDialog(window)) {
        search->found = true;
        return FALSE;
    }
    EnumChildWindows(window, findChildDialog, data);
    return search->found ? FALSE : TRUE;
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

Started startAndWait(const std::wstring& dir, const std::wstring& program, const LARGE_INTEGER& frequency)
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
        Search search{result.info.dwProcessId, false};
        EnumWindows(findTopLevel, reinterpret_cast<LPARAM>(&search));
        const double elapsed = now(frequency) - start;
        if (search.found) {
            result.milliseconds = elapsed;
            break;
        }
        if (elapsed > 60000 || WaitForSingleObject(result.info.hProcess, 0) == WAIT_OBJECT_0)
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

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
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
    if (argc == 4 && std::string(argv[1]) == "idle") {
        Started s = startAndWait(widen(argv[2]), L"velmora_launcher.exe", frequency);
        std::printf(s.milliseconds >= 0 ? "visible\n" : "no window\n");
        std::fflush(stdout);
        if (s.milliseconds >= 0)
            Sleep(static_cast<DWORD>(std::atof(argv[3]) * 1000));
        finish(s);
        return 0;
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
        std::vector<double> launcher, bare, ratios;
    };
    std::vector<Game> games;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::size_t equals = arg.find('=');
        if (equals == std::string::npos)
            return 2;
        games.push_back({arg.substr(0, equals), widen(arg.substr(equals + 1).c_str()), {}, {}, {}});
    }
    int failures = 0;
    // One unmeasured start of each program first: file caches and Wine's own start-up state.
    for (int warmup = 0; warmup < 2; ++warmup) {
        for (Game& game : games) {
            Started s = startAndWait(game.dir, L"velmora_launcher.exe", frequency);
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
                Started s = launcherTurn ? startAndWait(game.dir, L"velmora_launcher.exe", frequency)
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
            std::printf("  round %2d %-6s launcher %8.1f ms  bare %8.1f ms  ratio %.2f\n", round + 1, game.label.c_str(),
                        launcher, bare, launcher / bare);
            std::fflush(stdout);
        }
    }
    std::printf("\nmedians over %d rounds (creation to visible dialog):\n", rounds);
    for (const Game& game : games) {
        const double l = median(game.launcher), b = median(game.bare);
        std::printf("  %-6s launcher %8.1f ms  bare %8.1f ms  ratio of medians %.2f  median of round ratios %.2f\n",
                    game.label.c_str(), l, b, b > 0 ? l / b : 0, median(game.ratios));
    }

    if (failures > 0)
        std::printf("%d measurements failed (no visible dialog in time)\n", failures);
    return failures == 0 ? 0 : 1;
}
