// Helpers shared by the fuzz targets: an input stream over bytes in memory and a package that
// serves named byte strings.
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

// Bytes in memory, read like an archive member: a position counted up to the size.
class MemoryBuffer : public tarnwick::filesystem::IInputStreamBuffer {
public:
    explicit MemoryBuffer(std::string bytes) : bytes(std::move(bytes)) {}
    unsigned char readByte() override
    {
        return position < bytes.size() ? static_cast<unsigned char>(bytes[position++]) : 0;
    }
    bool isEof() override { return position >= bytes.size(); }
    int getSize() override { return static_cast<int>(bytes.size()); }
    int getModifyTime() override { return 0; }
    void read(unsigned char* data, int size) override
    {
        if (size <= 0)
            return;
        const size_t count = std::min(bytes.size() - position, static_cast<size_t>(size));
        std::memcpy(data, bytes.data() + position, count);
        position += count;
    }

private:
    std::string bytes;
    size_t position = 0;
};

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
        return tarnwick::filesystem::InputStream(std::make_shared<MemoryBuffer>(content(name)));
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
