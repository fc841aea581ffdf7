// The size limit of text configuration files: a file larger than 64 MiB, on disk or as an
// archive member whose directory claims that size, reads as missing with an error line that
// names it; the size is known before anything is read or inflated.
#include "filesystem/TextFileLimit.h"
#include "filesystem/zip/ZipPackage.h"

#include "support/Logger.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace tarnwick::filesystem;

namespace {

// bytes as a raw deflate stream, as a zip member stores them.
std::string rawDeflate(const std::string& bytes)
{
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// An archive with "huge.txt", whose directory claims one byte more than the limit (its data
// inflates to a few bytes), and an honest "small.txt".
void writeArchive(const std::string& path)
{
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    const std::string huge = rawDeflate("key = 9\n");
    ASSERT_EQ(zipOpenNewFileInZip2_64(zip, "huge.txt", nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION, 1, 1),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zip, huge.data(), static_cast<unsigned>(huge.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZipRaw64(zip, std::uint64_t(maxTextFileSize) + 1, crc32(0, nullptr, 0)), ZIP_OK);
    const std::string small = "key = 10\n";
    ASSERT_EQ(zipOpenNewFileInZip2_64(zip, "small.txt", nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION, 0, 0),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zip, small.data(), static_cast<unsigned>(small.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// A file that starts with text and is then extended (without writing) to size bytes.
void writeLongFile(const std::string& path, const std::string& text, std::uintmax_t size)
{
    testsupport::writeFile(path, text);
    std::filesystem::resize_file(path, size);
}

} // namespace

TEST(TextFileLimitTest, FilesLargerThan64MiBReadAsMissingWithALineNamingThem)
{
    testsupport::ScratchDir scratch;
    writeLongFile("big.txt", "key = 7\n", std::uintmax_t(maxTextFileSize) + 1);
    writeLongFile("edge.txt", "key = 8\n", std::uintmax_t(maxTextFileSize));
    writeArchive("a.vdz");
    ZipPackage archive("a.vdz");
    util::Logger::createInstance("limit.log");
    util::Logger::getInstance().setLogLevel(1);

    struct Case {
        const char* name;
        InputStream stream;
        const char* start; // the first bytes read, or nullptr: read as missing
    } cases[] = {
        {"big.txt", createInputFileStream("big.txt"), nullptr},
        {"edge.txt", createInputFileStream("edge.txt"), "key = 8\n"}, // exactly the limit
        {"huge.txt", archive.getFile("huge.txt"), nullptr},
        {"small.txt", archive.getFile("small.txt"), "key = 10"},
    };
    for (Case& c : cases) {
        InputStream limited = limitTextFileSize(c.stream, c.name);
        EXPECT_EQ(limited.isEof(), c.start == nullptr) << c.name;
        if (c.start != nullptr) {
            EXPECT_EQ(limited.getBuffer(), c.stream.getBuffer()) << c.name;
            std::string bytes(std::string(c.start).size(), '\0');
            limited.read(reinterpret_cast<unsigned char*>(&bytes[0]), static_cast<int>(bytes.size()));
            EXPECT_EQ(bytes, c.start) << c.name;
        }
    }
    util::Logger::destroyInstance();
    const std::string log = testsupport::readFile("limit.log");
    const std::string line = "ERROR: limitTextFileSize - Text file larger than 64 MiB, read as missing: ";
    EXPECT_NE(log.find(line + "big.txt\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find(line + "huge.txt\r\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("edge.txt"), std::string::npos) << log;
    EXPECT_EQ(log.find("small.txt"), std::string::npos) << log;
}
