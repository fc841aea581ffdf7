// Slash and letter-case normalisation of virtual file names.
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

} // namespace tarnwick::filesystem
