// Reading speed of the configuration parser on a generated 20 MB file, against a line-splitting
// floor (memchr over the same buffer) and Boost.PropertyTree's INFO reader on the same content;
// also the writer's speed. Prints MB/s (median of the runs) and the two ratios, warm (repeated
// runs in one process) with and without the destruction of the tree, and cold: the first
// parse in a fresh process of this program, read and destruction timed. Also the memory the
// tree holds beyond the input: the bytes in use (malloc's own count, and memory mapped outside
// the heap) after the read minus those before it, per byte of input.
#include "Median.h"

#include "filesystem/Streams.h"
#include "parser/Parser.h"

#include <boost/property_tree/info_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A stream over bytes in memory, as the virtual file system hands them out.
class MemoryBuffer : public tarnwick::filesystem::IInputStreamBuffer {
public:
    explicit MemoryBuffer(const std::string& bytes) : bytes(bytes) {}
    unsigned char readByte() override { return position < bytes.size() ? static_cast<unsigned char>(bytes[position++]) : 0; }
    bool isEof() override { return position >= bytes.size(); }
    int getSize() override { return static_cast<int>(bytes.size()); }
    int getModifyTime() override { return 0; }
    void read(unsigned char* data, int size) override
    {
        std::size_t count = std::min(bytes.size() - position, static_cast<std::size_t>(size));
        std::memcpy(data, bytes.data() + position, count);
        position += count;
    }

private:
    const std::string& bytes;
    std::size_t position = 0;
};

struct Content {
    std::string text; // the parser's format
    std::string info; // the same tree in INFO syntax
    std::size_t keys = 0;
    std::size_t groups = 0;
};

// ~14,000 top-level groups, each with 13 keys and two sub-groups of 10 keys holding one
// group of 5 keys: 43 keys per top-level group, three levels, option-like names and values.
Content generate(std::size_t targetBytes)
{
    Content content;
    std::mt19937 random(12345);
    const char* words[] = {"texture", "detail", "level", "shadow", "quality", "camera", "speed", "volume",
                           "music",   "effect", "range", "filter", "anisotropic", "gamma", "mouse", "invert"};
    auto word = [&] { return std::string(words[random() % 16]); };
    auto key = [&](int i) { return word() + "_" + word() + "_" + std::to_string(i); };
    auto value = [&]() -> std::string {
        switch (random() % 4) {
        case 0:
            return std::to_string(random() % 1000);
        case 1:
            return std::to_string(random() % 100) + "." + std::to_string(100000 + random() % 900000);
        case 2:
            return random() % 2 ? "1" : "0";
        default:
            return word() + "_" + word();
        }
    };
    auto indent = [](int depth) { return std::string(static_cast<std::size_t>(depth) * 3, ' '); };
    auto addKeys = [&](int count, int depth) {
        for (int i = 0; i < count; ++i) {
            std::string k = key(i);
            std::string v = value();
            content.text += indent(depth) + k + " = " + v + "\n";
            content.info += indent(depth) + k + " " + v + "\n";
            ++content.keys;
        }
    };
    auto open = [&](const std::string& name, int depth) {
        content.text += indent(depth) + name + "\n" + indent(depth) + "{\n";
        content.info += indent(depth) + name + "\n" + indent(depth) + "{\n";
        ++content.groups;
    };
    auto close = [&](int depth) {
        content.text += indent(depth) + "}\n";
        content.info += indent(depth) + "}\n";
    };
    for (int g = 0; content.text.size() < targetBytes; ++g) {
        open("Group_" + word() + "_" + std::to_string(g), 0);
        content.text += "   // " + word() + " settings\n";
        content.info += "   ; " + word() + " settings\n";
        addKeys(13, 1);
        for (int s = 0; s < 2; ++s) {
            open("Section" + std::to_string(s), 1);
            addKeys(10, 2);
            open("Inner", 2);
            addKeys(5, 3);
            close(2);
            close(1);
        }
        close(0);
    }
    return content;
}

// Memory in use: the heap's blocks in use (small and mapped ones), plus anonymous memory mapped
// outside the heap (the arena's huge-page blocks): the growth of the data segment and mappings
// that the heap did not take from the system itself.
double heapBytesInUse()
{
    const struct mallinfo2 info = ::mallinfo2();
    const double inUse = static_cast<double>(info.uordblks) + static_cast<double>(info.hblkhd);
    const double heapFromSystem = static_cast<double>(info.arena) + static_cast<double>(info.hblkhd);
    unsigned long pages[7] = {};
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lu %lu %lu %lu %lu %lu %lu", &pages[0], &pages[1], &pages[2], &pages[3], &pages[4],
                        &pages[5], &pages[6]) != 7)
            pages[5] = 0;
        std::fclose(statm);
    }
    const double dataBytes = static_cast<double>(pages[5]) * static_cast<double>(::sysconf(_SC_PAGESIZE));
    return inUse + (dataBytes - heapFromSystem);
}

double threadSeconds()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// Element-wise sums of two series of one run each.
std::vector<double> sums(const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> result;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        result.push_back(a[i] + b[i]);
    }
    return result;
}

// Wall and CPU seconds of one call.
struct Timing {
    double wall = 0;
    double cpu = 0;
};

template <typename F>
Timing timed(F&& f)
{
    double cpuStart = threadSeconds();
    Clock::time_point start = Clock::now();
    f();
    return Timing{std::chrono::duration<double>(Clock::now() - start).count(), threadSeconds() - cpuStart};
}

// One measured task: prepare runs untimed before each timed body; finish runs after it and
// is timed on its own (finishWall, finishCpu), so that a figure can include it or not.
struct Task {
    Task(std::function<void()> prepare, std::function<void()> body, std::function<void()> finish)
        : prepare(std::move(prepare)), body(std::move(body)), finish(std::move(finish))
    {
    }

    std::function<void()> prepare;
    std::function<void()> body;
    std::function<void()> finish;
    std::vector<double> wall;
    std::vector<double> cpu;
    std::vector<double> finishWall;
    std::vector<double> finishCpu;

    // Per run, the body and the finish together.
    std::vector<double> wallWithFinish() const { return sums(wall, finishWall); }
    std::vector<double> cpuWithFinish() const { return sums(cpu, finishCpu); }
};

// Runs the tasks in rotation, so that a change in the machine's load affects all alike.
void runInterleaved(std::vector<Task*> tasks, int runs)
{
    for (int i = 0; i < runs; ++i) {
        for (Task* task : tasks) {
            task->prepare();
            Timing body = timed(task->body);
            task->wall.push_back(body.wall);
            task->cpu.push_back(body.cpu);
            Timing finish = timed(task->finish);
            task->finishWall.push_back(finish.wall);
            task->finishCpu.push_back(finish.cpu);
        }
    }
}

// Splits the content into lines with memchr; returns the number of lines.
std::size_t splitLines(const std::string& text, std::size_t& lineBytes)
{
    const char* p = text.data();
    const char* end = p + text.size();
    std::size_t lineCount = 0;
    while (p < end) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        const char* lineEnd = lf != nullptr ? lf : end;
        lineBytes += static_cast<std::size_t>(lineEnd - p);
        ++lineCount;
        p = lineEnd + 1;
    }
    return lineCount;
}

// The child's side of the cold measurement: in this fresh process, one floor run and then
// the first parse of the process (a new Parser and stream extraction into it; then, timed on
// its own, its destruction).
// Appends one line to resultPath: floor, read and destroy, each as wall and CPU seconds, and
// the heap bytes the tree held per input byte.
int runFreshProcess(const char* resultPath)
{
    const Content content = generate(20u * 1000u * 1000u);
    std::size_t lineBytes = 0;
    Timing floor = timed([&] { splitLines(content.text, lineBytes); });
    std::unique_ptr<tarnwick::editor::Parser> parser;
    const double heapBefore = heapBytesInUse();
    Timing read = timed([&] {
        parser = std::make_unique<tarnwick::editor::Parser>(false, false);
        tarnwick::filesystem::InputStream in(std::make_shared<MemoryBuffer>(content.text));
        in >> *parser;
    });
    const double heldPerByte = (heapBytesInUse() - heapBefore) / static_cast<double>(content.text.size());
    Timing destroy = timed([&] { parser.reset(); });
    if (lineBytes == 0) {
        return 1;
    }
    std::FILE* file = std::fopen(resultPath, "ab");
    if (file == nullptr) {
        return 1;
    }
    std::fprintf(file, "%.9f %.9f %.9f %.9f %.9f %.9f %.6f\n", floor.wall, floor.cpu, read.wall, read.cpu, destroy.wall,
                 destroy.cpu, heldPerByte);
    return std::fclose(file) == 0 ? 0 : 1;
}

// Cold figures: one fresh process of this program per run, one after the other.
struct FreshRuns {
    std::vector<double> floorWall, floorCpu, readWall, readCpu, destroyWall, destroyCpu, heldPerByte;
};

FreshRuns runFreshProcesses(const char* program, int count)
{
    FreshRuns runs;
    std::random_device seed;
    const std::filesystem::path resultPath =
        std::filesystem::temp_directory_path() / ("parser_bench_fresh_" + std::to_string(seed()) + ".txt");
    for (int i = 0; i < count; ++i) {
        const std::string command =
            "\"" + std::string(program) + "\" --fresh-process \"" + resultPath.string() + "\"";
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "a fresh process failed: %s\n", command.c_str());
        }
    }
    std::ifstream results(resultPath);
    Timing floor, read, destroy;
    double held = 0;
    while (results >> floor.wall >> floor.cpu >> read.wall >> read.cpu >> destroy.wall >> destroy.cpu >> held) {
        runs.heldPerByte.push_back(held);
        runs.floorWall.push_back(floor.wall);
        runs.floorCpu.push_back(floor.cpu);
        runs.readWall.push_back(read.wall);
        runs.readCpu.push_back(read.cpu);
        runs.destroyWall.push_back(destroy.wall);
        runs.destroyCpu.push_back(destroy.cpu);
    }
    results.close();
    std::error_code ignored;
    std::filesystem::remove(resultPath, ignored);
    return runs;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::string_view(argv[1]) == "--fresh-process") {
        return runFreshProcess(argv[2]);
    }
    int runs = argc > 1 ? std::max(5, std::atoi(argv[1])) : 7;
    const Content content = generate(20u * 1000u * 1000u);
    if (argc > 2) {
        // Optional second argument: also save the generated file there.
        if (std::FILE* file = std::fopen(argv[2], "wb")) {
            std::fwrite(content.text.data(), 1, content.text.size(), file);
            std::fclose(file);
        }
    }
    const double megabytes = static_cast<double>(content.text.size()) / 1e6;
    std::printf("content: %.1f MB, %zu keys, %zu groups (%zu top-level), %d runs each\n", megabytes, content.keys,
                content.groups, content.groups / 5, runs);

    // Floor: split the same bytes into lines with memchr, nothing else.
    std::size_t lineCount = 0;
    std::size_t lineBytes = 0;
    Task floor{[] {}, [&] { lineCount = splitLines(content.text, lineBytes); }, [] {}};

    // The parser: stream extraction of the whole file into a fresh Parser, then its
    // destruction (timed on its own).
    std::unique_ptr<tarnwick::editor::Parser> parser;
    Task parse{[&] { parser = std::make_unique<tarnwick::editor::Parser>(false, false); },
               [&] {
                   tarnwick::filesystem::InputStream in(std::make_shared<MemoryBuffer>(content.text));
                   in >> *parser;
               },
               [&] { parser.reset(); }};

    // Boost.PropertyTree's INFO reader on the same tree, then its destruction (timed on its own).
    std::unique_ptr<boost::property_tree::ptree> tree;
    std::unique_ptr<std::istringstream> infoStream;
    std::size_t infoTopLevel = 0;
    Task info{[&] {
                  tree = std::make_unique<boost::property_tree::ptree>();
                  infoStream = std::make_unique<std::istringstream>(content.info);
              },
              [&] {
                  boost::property_tree::read_info(*infoStream, *tree);
                  infoTopLevel = tree->size();
              },
              [&] { tree.reset(); }};

    // The writer: the parsed tree into a string stream (one flush per line, as always).
    const double heapBeforeWritten = heapBytesInUse();
    tarnwick::editor::Parser written(false, false);
    {
        tarnwick::filesystem::InputStream in(std::make_shared<MemoryBuffer>(content.text));
        in >> written;
    }
    const double warmHeldPerByte = (heapBytesInUse() - heapBeforeWritten) / static_cast<double>(content.text.size());
    // Values are kept as bytes until they are asked for: the same figure once every value
    // of a tree was asked for (getValue makes its string then). The tree stays alive to the
    // end, so that its blocks do not wait in the parser's block cache for the runs below.
    const double heapBeforeAsked = heapBytesInUse();
    tarnwick::editor::Parser asked(false, false);
    {
        tarnwick::filesystem::InputStream in(std::make_shared<MemoryBuffer>(content.text));
        in >> asked;
    }
    std::size_t askedValues = 0;
    std::vector<const tarnwick::editor::ParserGroup*> groups{&asked.getRootGroup()};
    while (!groups.empty()) {
        const tarnwick::editor::ParserGroup* group = groups.back();
        groups.pop_back();
        for (int i = 0; i < group->getValueCount(); ++i) {
            askedValues += group->getValue(group->getValueKey(i)).size() < std::size_t{1} << 31 ? 1 : 0;
        }
        for (int i = 0; i < group->getSubGroupCount(); ++i) {
            groups.push_back(&group->getSubGroup(i));
        }
    }
    const double askedHeldPerByte = (heapBytesInUse() - heapBeforeAsked) / static_cast<double>(content.text.size());

    std::size_t writtenBytes = 0;
    std::unique_ptr<std::ostringstream> out;
    Task write{[&] { out = std::make_unique<std::ostringstream>(); }, [&] { *out << written; },
               [&] { writtenBytes = out->str().size(); }};

    runInterleaved({&floor, &parse, &info, &write}, runs);
    const FreshRuns fresh = runFreshProcesses(argv[0], runs);

    const double infoMegabytes = static_cast<double>(content.info.size()) / 1e6;
    std::printf("first Parser read (cold memory): %.1f ms\n", parse.wall.front() * 1e3);
    std::printf("%-28s %12s %12s %14s\n", "median of runs", "wall MB/s", "wall ms", "CPU ms");
    auto row = [&](const char* name, const Task& task, double mb) {
        std::printf("%-28s %12.1f %12.1f %14.1f\n", name, mb / median(task.wall), median(task.wall) * 1e3,
                    median(task.cpu) * 1e3);
    };
    row("line-split floor (memchr)", floor, megabytes);
    row("Parser read", parse, megabytes);
    row("read_info (INFO syntax)", info, infoMegabytes);
    row("Parser write", write, static_cast<double>(writtenBytes) / 1e6);
    std::printf("Parser destroy (untimed above): %.1f ms; %zu lines; read_info top-level %zu\n",
                median(parse.finishWall) * 1e3, lineCount, infoTopLevel);
    const double wallVsInfo = median(info.wall) / median(parse.wall);
    const double cpuVsInfo = median(info.cpu) / median(parse.cpu);
    const double wallVsFloor = median(parse.wall) / median(floor.wall);
    const double cpuVsFloor = median(parse.cpu) / median(floor.cpu);
    std::printf("Parser vs read_info: %.2fx faster (wall), %.2fx (CPU)   [goal >= 12x]\n", wallVsInfo, cpuVsInfo);
    std::printf("Parser vs floor:     1/%.2f of the floor (wall), 1/%.2f (CPU)   [goal >= 1/6]\n", wallVsFloor,
                cpuVsFloor);

    // The same with the destruction of the tree included, on both sides of a ratio.
    std::printf("\nwarm, destruction included   %12s %12s %14s\n", "wall MB/s", "wall ms", "CPU ms");
    auto rowWithFinish = [&](const char* name, const Task& task, double mb) {
        const double wall = median(task.wallWithFinish());
        std::printf("%-28s %12.1f %12.1f %14.1f\n", name, mb / wall, wall * 1e3, median(task.cpuWithFinish()) * 1e3);
    };
    rowWithFinish("Parser read + destroy", parse, megabytes);
    rowWithFinish("read_info + destroy", info, infoMegabytes);
    std::printf("Parser vs read_info, destruction included: %.2fx faster (wall), %.2fx (CPU)\n",
                median(info.wallWithFinish()) / median(parse.wallWithFinish()),
                median(info.cpuWithFinish()) / median(parse.cpuWithFinish()));
    std::printf("Parser vs floor, destruction included:     1/%.2f of the floor (wall), 1/%.2f (CPU)\n",
                median(parse.wallWithFinish()) / median(floor.wall), median(parse.cpuWithFinish()) / median(floor.cpu));

    // Cold: the first parse of a fresh process, against the floor's first run in that process.
    if (fresh.readWall.empty()) {
        std::printf("\ncold: no fresh process reported a result\n");
        return 1;
    }
    const std::vector<double> freshWall = sums(fresh.readWall, fresh.destroyWall);
    const std::vector<double> freshCpu = sums(fresh.readCpu, fresh.destroyCpu);
    std::printf("\ncold, first parse in a fresh process (median of %zu processes)\n", fresh.readWall.size());
    std::printf("%-28s %12s %12s %14s\n", "", "wall MB/s", "wall ms", "CPU ms");
    auto freshRow = [&](const char* name, const std::vector<double>& wall, const std::vector<double>& cpu) {
        std::printf("%-28s %12.1f %12.1f %14.1f\n", name, megabytes / median(wall), median(wall) * 1e3,
                    median(cpu) * 1e3);
    };
    freshRow("line-split floor (memchr)", fresh.floorWall, fresh.floorCpu);
    freshRow("Parser read", fresh.readWall, fresh.readCpu);
    freshRow("Parser destroy", fresh.destroyWall, fresh.destroyCpu);
    freshRow("Parser read + destroy", freshWall, freshCpu);
    std::printf("cold Parser read + destroy vs cold floor: 1/%.2f of the floor (wall), 1/%.2f (CPU)   [goal >= 1/10]\n",
                median(freshWall) / median(fresh.floorWall), median(freshCpu) / median(fresh.floorCpu));
    std::printf("\nmemory held by the tree beyond the input, per input byte: cold %.2f (median of %zu processes), "
                "%.2f in this process   [goal <= 2]\n",
                median(fresh.heldPerByte), fresh.heldPerByte.size(), warmHeldPerByte);
    std::printf("the same after every value was asked for once (%zu values): %.2f in this process\n", askedValues,
                askedHeldPerByte);
    return lineBytes == 0 ? 1 : 0;
}
