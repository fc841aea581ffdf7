// The state of one open zip archive, shared by its package and every stream made from it:
// the archive reader, the member index and the archive's path.
#pragma once

#include "filesystem/zip/ZipFileIo.h"
#include "filesystem/zip/ZipIndex.h"

#include <minizip/unzip.h>

#include <memory>
#include <mutex>
#include <string>

namespace tarnwick::filesystem {

struct ZipData {
    ZipData() = default;
    // Closes the archive reader (when open) before its file layer goes away.
    ~ZipData();
    ZipData(const ZipData&) = delete;
    ZipData& operator=(const ZipData&) = delete;

    std::unique_ptr<ZipFileIo> io; // the file layer beneath handle
    unzFile handle = nullptr;      // null when the archive could not be opened
    ZipIndex index;
    std::string archiveName;
    // Loading a member moves the reader's current member, so loads take this lock.
    std::mutex readLock;
};

} // namespace tarnwick::filesystem
