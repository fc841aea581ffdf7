// Scratch folders and file utilities for the tests.
#include "TestSupport.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <system_error>

namespace testsupport {

namespace fs = std::filesystem;

ScratchDir::ScratchDir()
{
    // One counter for all instances, atomic so that scratch folders made at the same time still
    // get different names.
    static std::atomic<unsigned> counter{0};
    previous = fs::current_path();
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    for (;;) {
        root = fs::temp_directory_path() /
               ("launcher-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
        // create_directories gives false when the folder already exists, so the loop moves on to
        // the next counter value, e.g. from launcher-test-<stamp>-0 to -1.
        std::error_code error;
        if (fs::create_directories(root, error))
            break;
    }
    fs::current_path(root);
}

ScratchDir::~ScratchDir()
{
    std::error_code error;
    // Returns to the previous directory before removing, so the working directory is not left
    // inside the deleted folder; the error_code overloads keep the destructor from throwing.
    fs::current_path(previous, error);
    fs::remove_all(root, error);
}

void writeFile(const fs::path& file, const std::string& bytes)
{
    if (file.has_parent_path())
        fs::create_directories(file.parent_path());
    // Binary mode writes the bytes unchanged, and trunc drops any older content.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    // A file that failed to open yields no characters, so the result is the empty string.
    text << in.rdbuf();
    return text.str();
}

bool fileExists(const fs::path& file)
{
    std::error_code error;
    return fs::exists(file, error);
}

} // namespace testsupport
