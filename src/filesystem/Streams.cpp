// Disk-file stream buffers and the stream factories.
#include "filesystem/Streams.h"

#include "filesystem/FileAccess.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace tarnwick::filesystem {

namespace {

// The modification time of an open file as streams report it: seconds since 1970 cut to 32
// bits, or -1 when the system cannot tell.
int modifyTimeOf(std::FILE* file)
{
    std::int64_t seconds = 0;
    return platform::fileModifyTime(file, seconds) ? static_cast<int>(static_cast<std::uint32_t>(seconds)) : -1;
}

// Reads a disk file through a C FILE handle. A null handle is the end state: every member checks
// it, and each failure closes the file so that later calls agree.
class InputFileStreamBuffer : public IInputStreamBuffer {
public:
    explicit InputFileStreamBuffer(const std::string& path)
    {
        file = platform::openForReading(path);
        if (file == nullptr)
            return;
        const std::int64_t length = platform::measureFile(file);
        // Sizes are signed 32-bit: a file that does not fit reads as missing rather than
        // surfacing as a negative or truncated size.
        if (length <= 0 || length > INT_MAX) {
            close();
            return;
        }
        size = static_cast<int>(length);
        modifyTime = modifyTimeOf(file); // of the file just opened, without opening it again
    }

    ~InputFileStreamBuffer() override { close(); }

    // At end of file or on a read error the file is closed, so isEof turns true and getSize and
    // getModifyTime drop to 0.
    unsigned char readByte() override
    {
        if (file == nullptr)
            return 0;
        const int c = std::fgetc(file);
        if (c == EOF) {
            close();
            return 0;
        }
        return static_cast<unsigned char>(c);
    }

    bool isEof() override { return file == nullptr; }
    // Reports 0 once the end is reached, not the size measured at opening; callers should ask for
    // the size before reading.
    int getSize() override { return file != nullptr ? size : 0; }
    int getModifyTime() override { return file != nullptr ? modifyTime : 0; }

    // On a closed file the destination is zero-filled, unlike EmptyBuffer, which leaves it alone.
    // A short fread closes the file, so the next call on this buffer zero-fills.
    void read(unsigned char* data, int n) override
    {
        if (n <= 0)
            return;
        if (file == nullptr) {
            std::memset(data, 0, static_cast<size_t>(n));
            return;
        }
        const size_t got = std::fread(data, 1, static_cast<size_t>(n), file);
        if (got < static_cast<size_t>(n))
            close();
    }

private:
    void close()
    {
        if (file != nullptr) {
            std::fclose(file);
            file = nullptr;
        }
    }

    std::FILE* file = nullptr;
    int size = 0;
    int modifyTime = 0;
};

// The file is created or truncated in the initialiser. After any failure the stream tests false,
// so putByte drops later bytes instead of writing them.
class OutputFileStreamBuffer : public IOutputStreamBuffer {
public:
    explicit OutputFileStreamBuffer(const std::string& path)
        : stream(platform::nativePath(path), std::ios::out | std::ios::binary | std::ios::trunc)
    {
    }

    void putByte(unsigned char c) override
    {
        if (stream)
            stream.put(static_cast<char>(c));
    }

private:
    std::ofstream stream;
};

class MemoryBuffer : public IInputStreamBuffer {
public:
    explicit MemoryBuffer(std::string bytes) : bytes(std::move(bytes)) {}

    unsigned char readByte() override
    {
        // Past the end this returns 0 and leaves position unchanged, so position never exceeds the
        // size.
        return position < bytes.size() ? static_cast<unsigned char>(bytes[position++]) : 0;
    }
    bool isEof() override { return position >= bytes.size(); }
    int getSize() override { return static_cast<int>(bytes.size()); }
    int getModifyTime() override { return 0; }
    void read(unsigned char* data, int n) override
    {
        if (n <= 0)
            return;
        // Example: with 10 bytes, position 7 and n 5, count is 3 and position becomes 10. data[3]
        // and data[4] are left untouched.
        const size_t count = std::min(bytes.size() - position, static_cast<size_t>(n));
        std::memcpy(data, bytes.data() + position, count);
        position += count;
    }

private:
    std::string bytes;
    size_t position = 0;
};

} // namespace

InputStream createMemoryInputStream(std::string bytes)
{
    return InputStream(std::make_shared<MemoryBuffer>(std::move(bytes)));
}

InputStream createInputFileStream(const std::string& path)
{
    return InputStream(std::make_shared<InputFileStreamBuffer>(path));
}

OutputStream createOutputFileStream(const std::string& path)
{
    return OutputStream(std::make_shared<OutputFileStreamBuffer>(path));
}

// Opens the file only to read its time and closes it straight after; this also returns -1 when the
// system cannot report the time.
int getFileModifyTime(const std::string& path)
{
    std::FILE* file = platform::openForReading(path);
    if (file == nullptr)
        return -1;
    const int seconds = modifyTimeOf(file);
    std::fclose(file);
    return seconds;
}

} // namespace tarnwick::filesystem
