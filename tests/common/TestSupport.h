// Helpers shared by the tests: a scratch folder that becomes the working directory for the
// duration of a test, and small file utilities.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// Creates a fresh, empty folder under the system's temporary folder, makes it the current
// directory, and on destruction returns to the previous directory and removes the folder.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return root; }

private:
    std::filesystem::path root;
    std::filesystem::path previous;
};

// Writes bytes to a file, creating its parent folders.
void writeFile(const std::filesystem::path& file, const std::string& bytes);
// Reads a whole file; empty when it cannot be read.
std::string readFile(const std::filesystem::path& file);
bool fileExists(const std::filesystem::path& file);

} // namespace testsupport
