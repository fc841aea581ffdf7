// StandardPackage: files straight from the directory tree, and the recursive directory scan.
#include "filesystem/StandardPackage.h"

#include "filesystem/FileAccess.h"
#include "filesystem/IFileList.h"

#include <cstdio>
#include <exception>

namespace tarnwick::filesystem {

namespace {

// Version-control folders, the developer folder and the directory self-references are never
// listed.
bool isSkippedName(const std::string& name)
{
    return name == "." || name == ".." || name == "CVS" || name == ".svn" || name == "dev";
}

void scan(const std::string& dir, const std::string& pattern, IFileList& list)
{
    for (const platform::DirEntry& entry : platform::findEntries(dir + "/" + pattern)) {
        if (!entry.isDirectory && !isSkippedName(entry.name))
            list.addFile(dir + "/" + entry.name);
    }
    for (const platform::DirEntry& entry : platform::findEntries(dir + "/*")) {
        if (entry.isDirectory && !isSkippedName(entry.name)) {
            const std::string sub = dir + "/" + entry.name;
            list.addDir(sub);
            scan(sub, pattern, list);
        }
    }
}

} // namespace

bool StandardPackage::isArchive()
{
    return false;
}

bool StandardPackage::fileExists(const std::string& name)
{
    std::FILE* file = platform::openForReading(name);
    if (file == nullptr)
        return false;
    std::fclose(file);
    return true;
}

bool StandardPackage::directoryExists(const std::string& name)
{
    return platform::isDirectory(name) && platform::pathExists(name);
}

void StandardPackage::findFiles(const std::string& dir, const std::string& pattern, IFileList& list)
{
    try {
        scan(dir, pattern, list);
    } catch (const std::exception&) {
        // Out of memory while listing: the scan ends with what it has added so far.
    }
}

InputStream StandardPackage::getFile(const std::string& name)
{
    return createInputFileStream(name);
}

void StandardPackage::sortLoadRequests(std::vector<LoadRequest>&)
{
}

} // namespace tarnwick::filesystem
