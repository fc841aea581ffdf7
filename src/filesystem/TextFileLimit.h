// The size limit of the launcher's text configuration files (launcher configuration, option,
// locale and mod files): a larger file reads as missing.
#pragma once

#include "filesystem/Streams.h"

#include <string>

namespace tarnwick::filesystem {

// These files are far smaller; a larger one is damaged or hostile and would stall start-up.
constexpr int maxTextFileSize = 64 * 1024 * 1024;

// stream itself when its size is at most maxTextFileSize. Otherwise a stream at its end, after
// the error line "limitTextFileSize - Text file larger than 64 MiB, read as missing: " + name.
// Only the size is asked: it comes from the disk or from the archive's directory, so nothing
// is read or inflated for a file that is refused.
InputStream limitTextFileSize(InputStream stream, const std::string& name);

} // namespace tarnwick::filesystem
