// FileList: the result of a directory scan, directories keyed by normalised path, each with
// its files and its direct sub-directories.
#pragma once

#include "filesystem/IFileList.h"

#include <map>
#include <string>
#include <vector>

namespace tarnwick::filesystem {

// Every name is normalised before use: backslashes become slashes and, unless the list was
// made case-sensitive, letters are lower-cased. The directory of a name is the text before
// its last slash; names without a slash live in the directory "". Queries for a directory
// that is not recorded give 0 or an empty string; an index out of range gives an empty
// string as well. Nothing is ever removed.
class FileList : public IFileList {
public:
    FileList() = default;
    ~FileList() override = default;

    void setCaseSensitive(bool caseSensitive) override;
    // Records path and links it below its parents, recording those that are new. Top-level
    // directories are not linked below "". A recorded path changes nothing.
    void addDir(const std::string& path) override;
    // Records the file's directory (as addDir) and appends the path to it once.
    void addFile(const std::string& path) override;
    int getDirCount(const std::string& dir) override;
    std::string getDirName(const std::string& dir, int index) override;
    int getFileCount(const std::string& dir) override;
    const std::string& getFileName(const std::string& dir, int index) override;

private:
    struct Directory {
        std::vector<std::string> files;
        // Keys of the map entries of the direct sub-directories, in linking order; map keys
        // never move, so the pointers stay valid for the life of the list.
        std::vector<const std::string*> subdirectories;
    };

    std::string normalize(const std::string& name) const;
    // addDir on an already normalised path; returns its entry.
    Directory& recordDir(const std::string& path);
    const Directory* findDir(const std::string& dir) const;

    bool caseSensitive = false;
    std::map<std::string, Directory> directories;
};

} // namespace tarnwick::filesystem
