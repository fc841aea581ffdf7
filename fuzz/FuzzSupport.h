// Helpers shared by the fuzz targets: a package that serves named byte strings.
#pragma once

#include "filesystem/IFileList.h"
#include "filesystem/IFilePackage.h"
#include "filesystem/Streams.h"

#include <algorithm>
#include <cstring>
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

} // namespace fuzzsupport
