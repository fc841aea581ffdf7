// The stream buffer of one zip archive member, inflated whole on its first read.
#pragma once

#include "filesystem/Streams.h"
#include "filesystem/zip/ZipData.h"

#include <memory>
#include <vector>

namespace tarnwick::filesystem {

// Reports the indexed size from the start. The first read inflates the whole member into
// memory; bytes that cannot be inflated (a damaged member, or no memory for the member) read
// as zeros, and the stream still delivers its indexed size. Streams of one archive share its
// reader: loads are serialised by the archive's lock.
class ZipInputBuffer : public IInputStreamBuffer {
public:
    ZipInputBuffer(std::shared_ptr<ZipData> archive, const ZipFileEntry& entry, int modifyTime);
    ~ZipInputBuffer() override;

    unsigned char readByte() override;
    bool isEof() override;
    int getSize() override;
    int getModifyTime() override;
    void read(unsigned char* dest, int count) override;

private:
    void load();

    std::shared_ptr<ZipData> archive;
    std::vector<unsigned char> data; // the member; shorter than size only when memory ran out
    int position = 0;
    int modifyTime;
    int size;
    unz64_file_pos filePosition;
    bool loaded = false;
};

} // namespace tarnwick::filesystem
