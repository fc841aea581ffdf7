// Benchmark of the launcher's start-up sequence on the headless back end: processor time of
// LauncherApp's construction on the demo game directory, on a copy whose four data packages
// hold 50,000 members each and on a copy with large Speech and Subtitles banks, the processor time the launcher uses per second while idle, and
// how soon the idle loader thread serves a queued request.
//
// Every figure is the median of fresh processes (this program starts itself again for each
// run, in the game directory, as a player starting the launcher would). The start-up figure is
// the processor time of the whole process (every thread) from entering main to the end of the
// sequence, including the wait for every archive index; thread figures show how much of it
// ran on the thread that builds the window. A warm figure (the sequence repeated inside one
// process, caches and memory reused) is printed beside it, and the processor time of the whole
// process once the text banks that the locale manager reads on a thread of its own, started
// when the message loop first goes idle, are in.
//
// Run: cmake --preset release && cmake --build --preset release --target bench_startup_bench
//      && build/release/bench/bench_startup_bench [--runs N] [--idle-seconds S] [--games DIR]
// --games sets where the two game directories are prepared (default: beside this program);
// --prepare DIR only prepares them there and exits (the Wine start-up script uses that).
#include "HeadlessBackend.h"
#include "Median.h"
#include "ProcessReset.h"

#include "filesystem/FilePackageManager.h"
#include "launcher/LauncherApp.h"
#include "locale/GameLocaleManager.h"
#include "mods/ModManager.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using tarnwick::launcher::LauncherApp;
using tarnwick::launcher::headless::HeadlessBackend;

namespace {

constexpr int membersPerArchive = 50000;
// Bumped whenever the generated directory changes, so that an older copy is made again.
constexpr const char* stampText = "startup-games v2 50000 banks 2+4 MB";
// Sizes of the generated Speech and Subtitles bank files of the large-banks game, per language.
constexpr std::size_t speechBytes = 2u * 1000u * 1000u;
constexpr std::size_t subtitleBytes = 4u * 1000u * 1000u;

double cpuMilliseconds(clockid_t clock)
{
    timespec now{};
    ::clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// ---------------------------------------------------------------------------------------------
// Game directories

struct Member {
    std::string name;
    std::string bytes;
};

// Every member of an archive, in directory order.
bool readMembers(const fs::path& archive, std::vector<Member>& members)
{
    unzFile zip = unzOpen64(archive.string().c_str());
    if (zip == nullptr)
        return false;
    bool ok = true;
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        char name[1024];
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzOpenCurrentFile(zip) != UNZ_OK) {
            ok = false;
            break;
        }
        Member member{name, std::string(static_cast<std::size_t>(info.uncompressed_size), '\0')};
        const int got = member.bytes.empty() ? 0 : unzReadCurrentFile(zip, &member.bytes[0], static_cast<unsigned>(member.bytes.size()));
        unzCloseCurrentFile(zip);
        if (got != static_cast<int>(member.bytes.size())) {
            ok = false;
            break;
        }
        members.push_back(std::move(member));
    }
    unzClose(zip);
    return ok;
}

const char* const folders[] = {"textures", "models", "sounds", "scripts", "maps", "effects", "music", "gui"};
const char* const words[] = {"terrain", "rock", "grass", "house", "tower", "wall", "river", "forest",
                             "castle", "bridge", "road", "field", "stone", "wood", "iron", "cloud"};
const char* const extensions[] = {".dds", ".mdl", ".wav", ".lua", ".map", ".fx", ".ogg", ".png"};

// Game data names of about 60 bytes: data/<folder>/<word>/<word>_<word>_<number><extension>.
std::string fillerName(int archive, int number, std::mt19937& random)
{
    const int kind = static_cast<int>(random() % 8);
    std::string name = "data/";
    name += folders[kind];
    name += '/';
    name += words[random() % 16];
    name += "_set";
    name += std::to_string(random() % 50);
    name += '/';
    name += words[random() % 16];
    name += '_';
    name += words[random() % 16];
    name += "_d" + std::to_string(archive) + "_" + std::to_string(number);
    name += extensions[kind];
    return name;
}

// data<N>.vdz with the demo's own members after filler members up to membersPerArchive.
bool writeLargeArchive(const fs::path& source, const fs::path& target, int archiveNumber)
{
    std::vector<Member> members;
    if (!readMembers(source, members))
        return false;
    zipFile zip = zipOpen64(target.string().c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr)
        return false;
    std::mt19937 random(1234u + static_cast<unsigned>(archiveNumber));
    const int filler = membersPerArchive - static_cast<int>(members.size());
    bool ok = true;
    const auto add = [&](const std::string& name, const std::string& bytes, int level) {
        zip_fileinfo info{};
        info.dosDate = 0x58210000; // 2024-01-01
        ok = ok && zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                         level == 0 ? 0 : Z_DEFLATED, level, 0) == ZIP_OK &&
             zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK &&
             zipCloseFileInZip(zip) == ZIP_OK;
    };
    for (int i = 0; i < filler && ok; ++i) {
        const std::string name = fillerName(archiveNumber, i, random);
        add(name, "filler member " + name + "\n", 0);
    }
    for (const Member& member : members)
        add(member.name, member.bytes, 6);
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

const char* const sentenceWords[] = {
    "the",   "moon",   "rises", "over",  "tower", "lamp",   "stairs",  "night", "we",     "must",   "find",
    "a",     "way",    "north", "before", "winter", "comes", "my",     "old",   "friend", "never",  "trust",
    "those", "who",    "walk",  "alone", "river", "bridge", "is",      "gone",  "bring",  "lantern", "and",
    "rope",  "quickly", "they", "are",   "coming", "back",  "through", "gate",  "Ostel",  "Mira",   "listen"};

// A bank file in the launcher's text format: keys line_<n> with sentences of 4 to 24 words
// (about 15 on average, as spoken lines and subtitles run), every thirtieth text (about 3%)
// holding a reference to an earlier key of the same file or to the game's title. Deterministic
// for a given seed; stops at the first line that reaches bytes.
std::string bankText(const std::string& prefix, std::size_t bytes, unsigned seed)
{
    std::mt19937 random(seed);
    std::string text = "// Generated bank for the start-up benchmark.\n\n";
    text.reserve(bytes + 256);
    for (int n = 0; text.size() < bytes; ++n) {
        text += prefix;
        text += std::to_string(n);
        text += " = ";
        const int words = 4 + static_cast<int>(random() % 21);
        for (int w = 0; w < words; ++w) {
            if (w > 0)
                text += ' ';
            text += sentenceWords[random() % (sizeof sentenceWords / sizeof sentenceWords[0])];
        }
        if (n > 0 && n % 30 == 0) {
            text += random() % 2 == 0 ? " $(GameTitle)" : " $(" + prefix + std::to_string(random() % n) + ")";
        }
        text += ".\n";
    }
    return text;
}

// Loose speech.txt and subtitles.txt of every language of the demo under dir/data/locale,
// which the game directory's own files give priority over the archives.
bool writeLargeBanks(const fs::path& dir)
{
    unsigned seed = 77;
    for (const char* id : {"en", "de", "fr"}) {
        const fs::path folder = dir / "data" / "locale" / id;
        std::error_code error;
        fs::create_directories(folder, error);
        std::ofstream speech(folder / "speech.txt", std::ios::binary);
        speech << bankText("speech_line_", speechBytes, seed++);
        std::ofstream subtitles(folder / "subtitles.txt", std::ios::binary);
        subtitles << bankText("subtitle_line_", subtitleBytes, seed++);
        if (!speech || !subtitles)
            return false;
    }
    return true;
}

bool copyDirectory(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    fs::remove_all(to, error);
    fs::create_directories(to.parent_path(), error);
    fs::copy(from, to, fs::copy_options::recursive, error);
    return !error;
}

// <dir>/demo: a copy of the prepared demo game; <dir>/4x50k: the same with four archives of
// 50,000 members each; <dir>/banks: the demo with loose Speech and Subtitles bank files of
// 2 MB and 4 MB per language. Made again only when the stamp is missing or older.
bool prepareGames(const fs::path& dir)
{
    const fs::path stamp = dir / "stamp.txt";
    {
        std::ifstream in(stamp);
        std::string text;
        std::getline(in, text);
        if (text == stampText && fs::exists(dir / "demo") && fs::exists(dir / "4x50k") && fs::exists(dir / "banks"))
            return true;
    }
    const fs::path demo(DEMO_GAME_DIR);
    if (!fs::exists(demo / "data1.vdz")) {
        std::printf("the demo game directory %s is missing: build the demo_game target first\n", demo.c_str());
        return false;
    }
    std::printf("preparing %s (4 x %d members; banks of 2 + 4 MB per language)...\n", dir.c_str(), membersPerArchive);
    std::fflush(stdout);
    if (!copyDirectory(demo, dir / "demo") || !copyDirectory(demo, dir / "4x50k") || !copyDirectory(demo, dir / "banks") ||
        !writeLargeBanks(dir / "banks"))
        return false;
    for (int n = 1; n <= 4; ++n) {
        const std::string archive = "data" + std::to_string(n) + ".vdz";
        const fs::path target = dir / "4x50k" / archive;
        fs::remove(target);
        if (!writeLargeArchive(demo / archive, target, n))
            return false;
    }
    std::ofstream(stamp) << stampText << "\n";
    return true;
}

// ---------------------------------------------------------------------------------------------
// One start-up in this process

struct StartupSample {
    double processCpu = 0; // every thread, entering main to the end of the sequence
    double mainCpu = 0;    // the thread that runs the sequence
    double wall = 0;
    double allWork = 0;    // every thread, once the text banks read after the start-up are in too
};

// Runs the sequence in the current directory and waits until every package can answer.
StartupSample runStartup(double processCpuStart, double mainCpuStart, std::chrono::steady_clock::time_point wallStart)
{
    HeadlessBackend backend;
    StartupSample sample;
    {
        LauncherApp app(backend.get());
        // A name no package has visits every package, so every index is complete afterwards.
        tarnwick::filesystem::FilePackageManager::getInstance().getFile("no/such/file.txt");
        sample.wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
        sample.processCpu = cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - processCpuStart;
        sample.mainCpu = cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID) - mainCpuStart;
        // As the launcher's loop does once its window is up: the idle task starts reading the
        // speech and subtitle banks on their thread; then wait for them.
        backend.getWindows().run();
        game::getLocaleManager()->finishLoading();
        sample.allWork = cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - processCpuStart;
    }
    return sample;
}

// Records when the loader delivers a file.
struct TimingListener : tarnwick::filesystem::IFileLoadListener {
    std::atomic<bool> delivered{false};
    std::chrono::steady_clock::time_point at;
    void onFileLoaded(const std::string&, int, const unsigned char*, int) override
    {
        at = std::chrono::steady_clock::now();
        delivered.store(true);
    }
};

int childMain(const std::string& mode, double idleSeconds)
{
    const double processStart = cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
    const double mainStart = cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
    const auto wallStart = std::chrono::steady_clock::now();
    if (mode == "idle") {
        HeadlessBackend backend;
        LauncherApp app(backend.get());
        // Let the start-up settle, then measure the idle process with the window up.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const double before = cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
        std::this_thread::sleep_for(std::chrono::duration<double>(idleSeconds));
        const double used = cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - before;
        // Then the time from queueing a request to its delivery, the loader being idle each
        // time (a request every 20 ms).
        std::vector<double> latency;
        tarnwick::filesystem::FilePackageManager& files = tarnwick::filesystem::FilePackageManager::getInstance();
        for (int i = 0; i < 25; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            TimingListener listener;
            tarnwick::filesystem::LoadRequest request;
            request.fileName = "data/locale/locales.txt";
            request.listener = &listener;
            const auto queued = std::chrono::steady_clock::now();
            files.queueLoadRequest(request);
            while (!listener.delivered.load())
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            latency.push_back(std::chrono::duration<double, std::milli>(listener.at - queued).count());
        }
        std::printf("%.6f %.4f %.4f\n", used / idleSeconds, median(latency), *std::max_element(latency.begin(), latency.end()));
        return 0;
    }
    if (mode == "warm") {
        // The sequence once, then again and again in this process with everything reused.
        std::vector<double> cpu;
        const fs::path here = fs::current_path();
        for (int i = 0; i < 6; ++i) {
            const double p = cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
            const StartupSample s = runStartup(p, cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID), std::chrono::steady_clock::now());
            if (i > 0)
                cpu.push_back(s.processCpu);
            tarnwick::launcher::headless::resetLauncherProcessState();
            fs::current_path(here);
            game::getModManager().reinitialize();
        }
        std::printf("%.4f\n", median(cpu));
        return 0;
    }
    const StartupSample s = runStartup(processStart, mainStart, wallStart);
    std::printf("%.4f %.4f %.4f %.4f\n", s.processCpu, s.mainCpu, s.wall, s.allWork);
    return 0;
}

// Runs this program again in dir with --child mode and returns what it printed.
std::string runChild(const std::string& self, const fs::path& dir, const std::string& mode, double idleSeconds)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], 1);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        if (::chdir(dir.c_str()) != 0)
            ::_exit(2);
        const std::string idle = std::to_string(idleSeconds);
        ::execl(self.c_str(), self.c_str(), "--child", mode.c_str(), idle.c_str(), static_cast<char*>(nullptr));
        ::_exit(3);
    }
    ::close(pipeFds[1]);
    std::string out;
    char buffer[256];
    for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(got));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : "";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--child") == 0)
        return childMain(argv[2], std::atof(argv[3]));

    int runs = 11;
    double idleSeconds = 3;
    fs::path games = fs::absolute(fs::path(argv[0])).parent_path() / "startup-games";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(3, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--idle-seconds") == 0)
            idleSeconds = std::max(0.5, std::atof(argv[i + 1]));
        else if (std::strcmp(argv[i], "--games") == 0)
            games = fs::absolute(argv[i + 1]);
        else if (std::strcmp(argv[i], "--prepare") == 0)
            return prepareGames(fs::absolute(argv[i + 1])) ? 0 : 1;
    }
    if (!prepareGames(games))
        return 1;
    const std::string self = fs::canonical("/proc/self/exe").string();

    struct Game {
        const char* label;
        fs::path dir;
        std::vector<double> processCpu, mainCpu, wall, allWork;
        double warm = 0;
    };
    std::vector<Game> list = {{"demo", games / "demo", {}, {}, {}, {}, 0},
                              {"4x50k", games / "4x50k", {}, {}, {}, {}, 0},
                              {"banks", games / "banks", {}, {}, {}, {}, 0}};
    std::printf("startup_bench: %d fresh processes per directory, interleaved; medians in ms\n", runs);
    int failures = 0;
    for (int r = 0; r < runs; ++r) {
        for (Game& game : list) {
            double p = 0, m = 0, w = 0, a = 0;
            const std::string out = runChild(self, game.dir, "startup", 0);
            if (std::sscanf(out.c_str(), "%lf %lf %lf %lf", &p, &m, &w, &a) != 4) {
                ++failures;
                continue;
            }
            game.processCpu.push_back(p);
            game.mainCpu.push_back(m);
            game.wall.push_back(w);
            game.allWork.push_back(a);
        }
    }
    for (Game& game : list)
        game.warm = std::atof(runChild(self, game.dir, "warm", 0).c_str());
    for (const Game& game : list) {
        std::printf("  %-6s start-up CPU (all threads) %7.2f ms   [main thread %7.2f ms, elapsed %7.2f ms]   warm "
                    "in-process %7.2f ms   with the banks read once idle %7.2f ms\n",
                    game.label, median(game.processCpu), median(game.mainCpu), median(game.wall), game.warm,
                    median(game.allWork));
    }
    const double big = median(list[1].processCpu);
    std::printf("  goal: 4x50k start-up CPU <= 80 ms  %s\n", big <= 80 ? "met" : "MISSED");

    std::vector<double> idle, latency, worst;
    for (int r = 0; r < 3; ++r) {
        const std::string out = runChild(self, list[0].dir, "idle", idleSeconds);
        double used = 0, typical = 0, slowest = 0;
        if (std::sscanf(out.c_str(), "%lf %lf %lf", &used, &typical, &slowest) != 3) {
            ++failures;
            continue;
        }
        idle.push_back(used);
        latency.push_back(typical);
        worst.push_back(slowest);
    }
    const double idleMedian = median(idle);
    std::printf("  idle CPU after start-up (demo, %.1f s, 3 processes): %.3f ms per second   goal < 0.5  %s\n", idleSeconds,
                idleMedian, idleMedian < 0.5 ? "met" : "MISSED");
    std::printf("  loader: request queued to delivered, idle loader: median %.3f ms, slowest of 75 %.3f ms   "
                "goal <= 5 ms  %s\n",
                median(latency), worst.empty() ? 0.0 : *std::max_element(worst.begin(), worst.end()),
                median(latency) <= 5 ? "met" : "MISSED");
    if (failures > 0)
        std::printf("%d runs failed\n", failures);
    return failures == 0 ? 0 : 1;
}
