// POSIX implementation of filesystem/FileAccess.h.
#include "filesystem/FileAccess.h"

#include <algorithm>
#include <cctype>
#include <dirent.h>
#include <sys/stat.h>

namespace tarnwick::filesystem::platform {

namespace {

bool sameLetter(char a, char b)
{
    // Both letters go through unsigned char so std::tolower gets a value it accepts.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// Iterative wildcard match with backtracking to the last "*": never recursive, so long
// names and many stars cannot exhaust the stack.
bool plainMatch(const std::string& name, const std::string& pattern)
{
    // starP is the pattern position of the last "*" seen, and starN is the name position that star
    // is currently made to end at.
    size_t n = 0, p = 0, starP = std::string::npos, starN = 0;
    while (n < name.size()) {
        // A "*" first matches nothing; only a later mismatch makes it take more.
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || sameLetter(pattern[p], name[n]))) {
            ++n;
            ++p;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left at the end of the pattern match the empty rest of the name.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// A trailing ".*" also matches a name that has no extension at all, as Windows does.
bool wildcardMatch(const std::string& name, const std::string& pattern)
{
    if (plainMatch(name, pattern))
        return true;
    const size_t size = pattern.size();
    // For example, "readme" fails "*.*" because it has no dot, and then matches the "*" that
    // remains once ".*" is removed.
    return size >= 2 && pattern.compare(size - 2, 2, ".*") == 0 &&
           plainMatch(name, pattern.substr(0, size - 2));
}

// Orders names as NTFS lists them: upper-cased byte comparison, then plain bytes.
bool listedBefore(const DirEntry& a, const DirEntry& b)
{
    const auto upper = [](char c) { return std::toupper(static_cast<unsigned char>(c)); };
    const bool less = std::lexicographical_compare(
        a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
        [&](char x, char y) { return upper(x) < upper(y); });
    const bool greater = std::lexicographical_compare(
        b.name.begin(), b.name.end(), a.name.begin(), a.name.end(),
        [&](char x, char y) { return upper(x) < upper(y); });
    // When neither name is less ignoring case, they differ only in case, and plain byte order
    // decides ("Abc" before "abc"); this keeps the order strict for std::sort.
    if (less != greater)
        return less;
    return a.name < b.name;
}

} // namespace

std::string nativePath(const std::string& path)
{
    std::string result = path;
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

std::FILE* openForReading(const std::string& path)
{
    std::FILE* file = std::fopen(nativePath(path).c_str(), "rb");
    if (file == nullptr)
        return nullptr;
    struct stat status {};
    // fopen can succeed on a directory on some systems, so fstat rejects it and the stream is
    // closed before returning.
    if (fstat(fileno(file), &status) != 0 || S_ISDIR(status.st_mode)) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

std::int64_t measureFile(std::FILE* file)
{
    // fseeko and ftello take off_t, so sizes beyond the range of long are measured.
    if (fseeko(file, 0, SEEK_END) != 0)
        return -1;
    const off_t end = ftello(file);
    if (fseeko(file, 0, SEEK_SET) != 0)
        return -1;
    return static_cast<std::int64_t>(end);
}

bool fileModifyTime(std::FILE* file, std::int64_t& seconds)
{
    struct stat status {};
    if (fstat(fileno(file), &status) != 0)
        return false;
    seconds = static_cast<std::int64_t>(status.st_mtime);
    return true;
}

bool pathExists(const std::string& path)
{
    struct stat status {};
    // stat follows symbolic links, so a link whose target is gone counts as not existing.
    return stat(nativePath(path).c_str(), &status) == 0;
}

bool isDirectory(const std::string& path)
{
    struct stat status {};
    return stat(nativePath(path).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::vector<DirEntry> findEntries(const std::string& query)
{
    std::vector<DirEntry> entries;
    const std::string path = nativePath(query);
    const size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : (slash == 0 ? std::string("/") : path.substr(0, slash));
    const std::string pattern = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return entries;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (!wildcardMatch(name, pattern))
            continue;
        std::string full = folder.empty() ? name : folder + "/" + name;
        // Keeps the root's entries at "/name" rather than "//name".
        if (folder == "/")
            full = "/" + name;
        struct stat status {};
        // lstat does not follow links; for a link, isDirectory follows it to report its target.
        // When lstat fails the zeroed status makes the entry a non-directory.
        const bool link = lstat(full.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
        entries.push_back(DirEntry{name, link ? isDirectory(full) : S_ISDIR(status.st_mode), link});
    }
    closedir(dir);
    // readdir returns entries in no set order, so they are sorted here.
    std::sort(entries.begin(), entries.end(), listedBefore);
    return entries;
}

bool directoryIdentity(const std::string& path, DirectoryId& id)
{
    struct stat status {};
    if (stat(nativePath(path).c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    // Device and inode together name the directory however the path reaches it.
    id.volume = static_cast<std::uint64_t>(status.st_dev);
    id.file = static_cast<std::uint64_t>(status.st_ino);
    return true;
}

std::vector<DirEntry> listDirectory(const std::string& folder, const std::string& pattern)
{
    // An empty folder leaves the pattern alone, which findEntries searches in the current
    // directory.
    return findEntries(folder.empty() ? pattern : folder + "/" + pattern);
}

} // namespace tarnwick::filesystem::platform
