// StandardPackage: files straight from the directory tree, and the recursive directory scan.
#include "filesystem/StandardPackage.h"

#include "filesystem/FileAccess.h"
#include "filesystem/IFileList.h"

#include <cstdio>
#include <exception>
#include <set>

namespace tarnwick::filesystem {

namespace {

// Lists the files of dir that match pattern and every directory below it. A directory that is
// a link (a symbolic link, a junction or another reparse point) is listed but not entered, and
// a directory already walked (reached again through a mount) is not walked twice, so that
// loops in the tree cannot keep the walk going.
void scan(const std::string& dir, const std::string& pattern, IFileList& list,
          std::set<platform::DirectoryId>& walked)
{
    for (const platform::DirEntry& entry : platform::findEntries(dir + "/" + pattern)) {
        if (!entry.isDirectory && !StandardPackage::isSkippedName(entry.name))
            list.addFile(dir + "/" + entry.name);
    }
    for (const platform::DirEntry& entry : platform::findEntries(dir + "/*")) {
        if (entry.isDirectory && !StandardPackage::isSkippedName(entry.name)) {
            const std::string sub = dir + "/" + entry.name;
            list.addDir(sub);
            if (entry.isLink)
                continue;
            platform::DirectoryId id;
            if (platform::directoryIdentity(sub, id) && !walked.insert(id).second)
                continue;
            scan(sub, pattern, list, walked);
        }
    }
}

} // namespace

bool StandardPackage::isSkippedName(const std::string& name)
{
    return name == "." || name == ".." || name == "CVS" || name == ".svn" || name == "dev";
}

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
        std::set<platform::DirectoryId> walked;
        platform::DirectoryId id;
        if (platform::directoryIdentity(dir, id))
            walked.insert(id);
        scan(dir, pattern, list, walked);
    } catch (const std::exception&) {
        // Out of memory while listing: the scan ends with what it has added so far.
    }
}

std::vector<platform::DirEntry> StandardPackage::findFolders(const std::string& dir, IFileList& list)
{
    std::vector<platform::DirEntry> entries = platform::findEntries(dir + "/*");
    for (const platform::DirEntry& entry : entries) {
        if (entry.isDirectory && !isSkippedName(entry.name))
            list.addDir(dir + "/" + entry.name);
    }
    return entries;
}

InputStream StandardPackage::getFile(const std::string& name)
{
    return createInputFileStream(name);
}

void StandardPackage::sortLoadRequests(std::vector<LoadRequest>&)
{
}

} // namespace tarnwick::filesystem
