// The interface of a scanned file list: directories with their files and sub-directories.
#pragma once

#include <string>

namespace tarnwick::filesystem {

class IFileList {
public:
    virtual ~IFileList() = default;
    virtual void setCaseSensitive(bool caseSensitive) = 0;
    virtual void addDir(const std::string& path) = 0;
    virtual void addFile(const std::string& path) = 0;
    virtual int getDirCount(const std::string& dir) = 0;
    virtual std::string getDirName(const std::string& dir, int index) = 0;
    virtual int getFileCount(const std::string& dir) = 0;
    virtual const std::string& getFileName(const std::string& dir, int index) = 0;
};

} // namespace tarnwick::filesystem
