// POSIX implementation of filesystem/FileAccess.h.
#include "filesystem/FileAccess.h"

#include <cctype>
#include <dirent.h>
#include <sys/stat.h>

namespace tarnwick::filesystem::platform {

namespace {

bool sameLetter(char a, char b)
{
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// Iterative wildcard match with backtracking to the last "*": linear in practice and
// never recursive, so long names and many stars cannot exhaust the stack.
bool wildcardMatch(const std::string& name, const std::string& pattern)
{
    if (pattern == "*.*")
        return true;
    size_t n = 0, p = 0, starP = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || sameLetter(pattern[p], name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace

std::int64_t measureFile(std::FILE* file)
{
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
    return stat(path.c_str(), &status) == 0;
}

bool isDirectory(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::vector<DirEntry> listDirectory(const std::string& folder, const std::string& pattern)
{
    std::vector<DirEntry> entries;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return entries;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (!wildcardMatch(name, pattern))
            continue;
        const std::string full = folder.empty() ? name : folder + "/" + name;
        entries.push_back(DirEntry{name, isDirectory(full)});
    }
    closedir(dir);
    return entries;
}

} // namespace tarnwick::filesystem::platform
