// A small program that the hidden-command tests start. Its first argument names what to do:
//   args <file> [arguments...]   writes each further argument to file, one per line, then exits
//   late <milliseconds> <file>    waits that long, then writes "done" to file and exits
//   gate <gatefile> <file>        waits (at most a minute) until gatefile exists, then writes
//                                 "done" to file and exits
//   exit <code>                   exits with that code
// Anything else exits with code 2.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

namespace {

bool writeLines(const char* file, int count, char** lines)
{
    std::ofstream out(file, std::ios::binary);
    for (int i = 0; i < count; ++i)
        out << lines[i] << '\n';
    return static_cast<bool>(out);
}

bool exists(const char* file)
{
    std::FILE* f = std::fopen(file, "rb");
    if (f == nullptr)
        return false;
    std::fclose(f);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "args") == 0)
        return writeLines(argv[2], argc - 3, argv + 3) ? 0 : 1;
    if (argc == 4 && std::strcmp(argv[1], "late") == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
        char done[] = "done";
        char* lines[] = {done};
        return writeLines(argv[3], 1, lines) ? 0 : 1;
    }
    if (argc == 4 && std::strcmp(argv[1], "gate") == 0) {
        for (int i = 0; i < 6000 && !exists(argv[2]); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        char done[] = "done";
        char* lines[] = {done};
        return writeLines(argv[3], 1, lines) ? 0 : 1;
    }
    if (argc == 3 && std::strcmp(argv[1], "exit") == 0)
        return std::atoi(argv[2]);
    return 2;
}
