// Fuzz target: a zip package over an archive file holding arbitrary bytes. The package's own
// walk over the central directory must give exactly the index of the reader's walk. Every
// indexed member must be found again under its key and stream its indexed size; listings and
// load ordering run over the index; a stream must stay readable after its package is gone.
#include "filesystem/FileList.h"
#include "filesystem/zip/ZipDirectory.h"
#include "filesystem/zip/ZipPackage.h"

#include "FuzzSupport.h"
#include "ZipWalkCompare.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

using namespace tarnwick::filesystem;

namespace {

std::string archivePath;

// Members are inflated into a buffer of their indexed size; larger claims are only looked
// up, so that a forged size cannot exhaust the fuzzer's memory.
constexpr std::uint32_t maxInflated = 8u << 20;

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const char* tmp = std::getenv("TMPDIR");
    archivePath = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/zip-fuzz-" +
                  std::to_string(static_cast<long>(getpid())) + ".vdz";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(archivePath.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    const std::string difference = compareWalks(archivePath);
    if (!difference.empty())
        std::fprintf(stderr, "walks differ: %s\n", difference.c_str());
    check(difference.empty());

    InputStream survivor;
    {
        ZipPackage package(archivePath);
        const ZipIndex& index = package.getIndex();
        std::vector<LoadRequest> batch;
        std::vector<unsigned char> bytes;
        for (std::size_t i = 0; i < index.size(); ++i) {
            const std::string key(index.keyAt(i));
            const ZipFileEntry& entry = index.entryAt(i);
            check(entry.size > 0 && entry.size < 0x80000000u);
            check(package.fileExists(key));
            InputStream stream = package.getFile(key);
            check(!stream.isEof());
            check(stream.getSize() == static_cast<int>(entry.size));
            if (entry.size <= maxInflated) {
                bytes.assign(entry.size + 1, 0xA5);
                stream.read(bytes.data(), static_cast<int>(entry.size) + 1);
                check(bytes[entry.size] == 0xA5); // nothing written past the member
                check(stream.isEof());
                check(stream.getSize() == static_cast<int>(entry.size));
                if (!survivor.getBuffer())
                    survivor = package.getFile(key);
            }
            LoadRequest request;
            request.fileName = key;
            batch.push_back(request);
        }
        LoadRequest missing;
        missing.fileName = "no/such/member";
        batch.push_back(missing);
        package.sortLoadRequests(batch);
        const bool missingIsMissing = !package.fileExists(missing.fileName);
        check(!missingIsMissing || batch.front().archiveEntry == nullptr);

        FileList list;
        package.findFiles("", "*.txt", list);
        package.findFiles("data", "*", list);
        package.findFiles("a", "b", list);
        package.findFiles("", "**", list);
        check(!package.directoryExists(""));
        check(!missingIsMissing || package.getFile(missing.fileName).isEof());
    }
    // The archive stays open for a stream that outlives its package.
    if (survivor.getBuffer()) {
        const int size = survivor.getSize();
        std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
        survivor.read(bytes.data(), size);
        check(survivor.getSize() == size);
    }
    return 0;
}
