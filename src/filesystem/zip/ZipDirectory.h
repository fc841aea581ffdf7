// Indexing the central directory of an archive the reader has opened: a walk that reads the
// directory records itself, in bounded pieces. Its result must equal, member for member, the
// walk through the reader's own calls (a test-support function of the zip tests).
// Cost: linear in the bytes of the central directory (read in pieces of at most windowBytes,
// so memory is bounded by the piece plus the index), with one index insertion per member.
#pragma once

#include "filesystem/zip/ZipFileIo.h"
#include "filesystem/zip/ZipIndex.h"

#include <minizip/unzip.h>

#include <cstdint>

namespace tarnwick::filesystem {

// Where a walk starts, as the reader left things right after opening the archive.
struct ZipDirectoryStart {
    // The member count of the end record; 0xFFFF (the 16-bit count of a writer that does not
    // know larger ones) walks on until a record cannot be read.
    std::uint64_t memberCount = 0;
    // The reader's position of the first member (its directory offset and number 0).
    unz64_file_pos first{};
    // File offset of a directory position: position + bytesBefore (modulo 2^64, as the
    // reader computes it), for archives with bytes in front of them.
    std::uint64_t bytesBefore = 0;
    // False when the reader could not read the first member's record: the index stays empty.
    bool readable = false;
};

// Whether the linked reader replaces a 32-bit size of 0xFFFFFFFF by the value of a ZIP64
// extra block (builds where its "unsigned long" has 64 bits never do). Asked once.
bool readerAppliesZip64Sizes();

// The start of the walk for handle, opened through io with no other call made on it since.
ZipDirectoryStart findDirectoryStart(unzFile handle, const ZipFileIo& io);

// What the first records of a directory show about the rest: how many records were read
// whole, the directory bytes they take and the bytes of their names (each cut to the index's
// longest key). All 0 when not even one record could be read.
struct ZipDirectorySample {
    std::uint64_t records = 0;
    std::uint64_t bytes = 0;
    std::uint64_t nameBytes = 0;
};

// Reads the records in the first piece (at most windowBytes) of the directory from start,
// for sizing an index before the walk.
ZipDirectorySample sampleDirectory(ZipFileIo& io, const ZipDirectoryStart& start);

// Adds the members to index exactly as the reader's own walk would (same keys, sizes and
// positions, in the same order; members of size 0 or above 2 GiB left out), reading the
// records from the file through io in pieces of at most windowBytes. Throws std::bad_alloc when memory runs
// out (the index then holds the members added so far).
void walkDirectory(ZipFileIo& io, const ZipDirectoryStart& start, ZipIndex& index);

} // namespace tarnwick::filesystem
