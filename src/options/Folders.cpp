// The folder part of a file path: implements makeParentFolder of Folders.h.
#include "options/Folders.h"

namespace game {

bool makeParentFolder(const std::string& file)
{
    const std::size_t separator = file.find_last_of("/\\");
    if (separator == std::string::npos || separator == 0)
        return true;
    return makeFolder(file.substr(0, separator));
}

} // namespace game
