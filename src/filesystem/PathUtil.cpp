// Slash and letter-case normalisation of virtual file names, and the join of a folder and a name.
#include "filesystem/PathUtil.h"

#include <cctype>

namespace tarnwick::filesystem {

std::string normalizeSlashes(const std::string& name)
{
    std::string result = name;
    for (char& c : result) {
        if (c == '\\')
            c = '/';
    }
    return result;
}

std::string normalizeLowerCase(const std::string& name)
{
    std::string result = name;
    for (char& c : result) {
        if (c == '\\')
            c = '/';
        else
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return result;
}

std::string joinPath(const std::string& folder, const std::string& name)
{
    // One backslash anywhere sets the style. "C:\\games" with "maps/x.txt" gives
    // "C:\\games\\maps\\x.txt", while "data" gives "data/maps/x.txt".
    const bool windows = folder.find('\\') != std::string::npos;
    std::string path = folder;
    // No separator is added for an empty folder or one that already ends in one. "C:\\" with "a"
    // gives "C:\\a".
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        path.push_back(windows ? '\\' : '/');
    for (char c : name)
        path.push_back(windows && c == '/' ? '\\' : c);
    return path;
}

} // namespace tarnwick::filesystem
