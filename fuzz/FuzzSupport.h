// Helpers shared by the fuzz targets: a package that serves named byte strings, splitting an
// input into files, and a scratch folder on disk for the targets that need real files.
#pragma once

#include "filesystem/IFileList.h"
#include "filesystem/IFilePackage.h"
#include "filesystem/Streams.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fuzzsupport {

// Serves files by exact name; every other name gets fallback (empty: the file is missing).
class MemoryPackage : public tarnwick::filesystem::IFilePackage {
public:
    MemoryPackage(std::map<std::string, std::string> files, std::string fallback)
        : files(std::move(files)), fallback(std::move(fallback))
    {
    }
    bool isArchive() override { return true; }
    bool fileExists(const std::string& name) override { return !content(name).empty(); }
    bool directoryExists(const std::string&) override { return false; }
    void findFiles(const std::string&, const std::string&, tarnwick::filesystem::IFileList&) override {}
    tarnwick::filesystem::InputStream getFile(const std::string& name) override
    {
        return tarnwick::filesystem::createMemoryInputStream(content(name));
    }
    void sortLoadRequests(std::vector<tarnwick::filesystem::LoadRequest>&) override {}

private:
    const std::string& content(const std::string& name) const
    {
        auto found = files.find(name);
        return found != files.end() ? found->second : fallback;
    }

    std::map<std::string, std::string> files;
    std::string fallback;
};

// Splits bytes at every occurrence of separator.
inline std::vector<std::string> split(const std::string& bytes, const std::string& separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = bytes.find(separator, start)) != std::string::npos; start = at + separator.size())
        parts.push_back(bytes.substr(start, at - start));
    parts.push_back(bytes.substr(start));
    return parts;
}

inline std::filesystem::path& scratchFolder()
{
    static std::filesystem::path folder;
    return folder;
}

// A fresh folder for one target's files, in memory (/dev/shm) where the system has it so that
// the many small writes and syncs stay cheap; made the working directory, and removed when
// the process exits.
inline std::filesystem::path enterScratchFolder(const char* name)
{
    std::error_code error;
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
    std::string pattern = (base / (std::string("launcher-fuzz-") + name + "-XXXXXX")).string();
    if (mkdtemp(&pattern[0]) == nullptr)
        std::abort();
    const std::filesystem::path folder = std::filesystem::canonical(pattern);
    std::filesystem::current_path(folder);
    scratchFolder() = folder;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(scratchFolder(), ignored);
    });
    return folder;
}

// Writes bytes to path, creating its folders; an empty text removes the file instead.
inline void writeOrRemove(const std::filesystem::path& path, const std::string& bytes)
{
    std::error_code error;
    if (bytes.empty()) {
        std::filesystem::remove(path, error);
        return;
    }
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace fuzzsupport
