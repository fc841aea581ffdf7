// FileList: directories with their files and sub-directories, keyed by normalised path.
#include "filesystem/FileList.h"

#include "filesystem/PathUtil.h"

#include <algorithm>
#include <exception>

namespace tarnwick::filesystem {

namespace {

// It lives at namespace scope so that getFileName can return a reference that outlives the call.
const std::string emptyName;

std::string parentOf(const std::string& path)
{
    // Both separators count. "a/b\\c.txt" gives "a/b", and "c.txt" gives "".
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

void FileList::setCaseSensitive(bool sensitive)
{
    caseSensitive = sensitive;
}

std::string FileList::normalize(const std::string& name) const
{
    return caseSensitive ? normalizeSlashes(name) : normalizeLowerCase(name);
}

FileList::Directory& FileList::recordDir(const std::string& path)
{
    auto found = directories.find(path);
    if (found != directories.end())
        return found->second;
    // A new path is inserted, then the loop walks up the tree. Each missing parent is inserted and
    // linked to its child. The walk stops after linking to the first parent that already existed,
    // because that parent's own ancestors were linked before. Adding "a/b/c" to an empty list
    // records and links "a/b/c" under "a/b" and "a/b" under "a". Then "a", whose parent is "",
    // stays unlinked. A later "a/d" links only under "a".
    auto recorded = directories.emplace(path, Directory()).first;
    auto child = recorded;
    for (;;) {
        const std::string parent = parentOf(child->first);
        if (parent.empty())
            break;
        auto parentEntry = directories.find(parent);
        const bool isNew = parentEntry == directories.end();
        if (isNew)
            parentEntry = directories.emplace(parent, Directory()).first;
        // This stores the address of the map key, not a copy. Map nodes never move, so the address
        // stays valid.
        parentEntry->second.subdirectories.push_back(&child->first);
        if (!isNew)
            break;
        child = parentEntry;
    }
    return recorded->second;
}

const FileList::Directory* FileList::findDir(const std::string& dir) const
{
    // The query is normalised the same way, so "A\\B" finds "a/b" in a case-insensitive list.
    auto found = directories.find(normalize(dir));
    return found == directories.end() ? nullptr : &found->second;
}

void FileList::addDir(const std::string& path)
{
    try {
        recordDir(normalize(path));
    } catch (const std::exception&) {
        // Out of memory: the directory is not recorded.
    }
}

void FileList::addFile(const std::string& path)
{
    try {
        const std::string name = normalize(path);
        std::vector<std::string>& files = recordDir(parentOf(name)).files;
        // A linear search keeps each file once per directory. Its cost grows with the directory's
        // file count.
        if (std::find(files.begin(), files.end(), name) == files.end())
            files.push_back(name);
    } catch (const std::exception&) {
        // Out of memory: the file is not recorded.
    }
}

int FileList::getDirCount(const std::string& dir)
{
    const Directory* entry = findDir(dir);
    return entry == nullptr ? 0 : static_cast<int>(entry->subdirectories.size());
}

std::string FileList::getDirName(const std::string& dir, int index)
{
    const Directory* entry = findDir(dir);
    if (entry == nullptr || index < 0 || static_cast<size_t>(index) >= entry->subdirectories.size())
        return std::string();
    // The name is returned by value, as a copy of the sub-directory's key.
    return *entry->subdirectories[static_cast<size_t>(index)];
}

int FileList::getFileCount(const std::string& dir)
{
    const Directory* entry = findDir(dir);
    return entry == nullptr ? 0 : static_cast<int>(entry->files.size());
}

const std::string& FileList::getFileName(const std::string& dir, int index)
{
    const Directory* entry = findDir(dir);
    // Out-of-range and unknown-directory queries return the shared empty name rather than a
    // temporary.
    if (entry == nullptr || index < 0 || static_cast<size_t>(index) >= entry->files.size())
        return emptyName;
    return entry->files[static_cast<size_t>(index)];
}

} // namespace tarnwick::filesystem
