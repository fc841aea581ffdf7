// Closing the archive state shared by a zip package and its streams.
#include "filesystem/zip/ZipData.h"

namespace tarnwick::filesystem {

ZipData::~ZipData()
{
    if (handle != nullptr)
        unzClose(handle);
    handle = nullptr;
}

} // namespace tarnwick::filesystem
