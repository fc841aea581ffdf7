// The package interface of the virtual file system, and the load requests that packages
// can put into storage order.
#pragma once

#include "filesystem/Streams.h"

#include <string>
#include <vector>

namespace tarnwick::filesystem {

class IFileList;
struct ZipFileEntry;

class IFileLoadListener {
public:
    virtual ~IFileLoadListener() = default;
    // Called by the loader thread, under the queue lock, with the whole file.
    virtual void onFileLoaded(const std::string& fileName, int userData, const unsigned char* data,
                              int size) = 0;
};

struct LoadRequest {
    std::string fileName;
    IFileLoadListener* listener = nullptr; // not owned
    int userData = 0;
    ZipFileEntry* archiveEntry = nullptr; // sort key written by sortLoadRequests
    int state = 0;                        // -1: withdrawn, the data is not delivered
};

class IFilePackage {
public:
    virtual ~IFilePackage() = default;
    virtual bool isArchive() = 0;
    virtual bool fileExists(const std::string& name) = 0;
    virtual bool directoryExists(const std::string& name) = 0;
    // Adds the package's files under dir that match pattern to list.
    virtual void findFiles(const std::string& dir, const std::string& pattern, IFileList& list) = 0;
    // Never a null stream: a file the package lacks is a stream at its end.
    virtual InputStream getFile(const std::string& name) = 0;
    // Reorders a batch so that this package reads it in storage order.
    virtual void sortLoadRequests(std::vector<LoadRequest>& requests) = 0;
};

} // namespace tarnwick::filesystem
