// Byte streams over shared stream buffers: the one way all file data is read and written.
// A missing or empty file is a stream that is at its end from the start; nothing here throws.
#pragma once

#include <memory>
#include <string>

namespace tarnwick::filesystem {

class IInputStreamBuffer {
public:
    virtual ~IInputStreamBuffer() = default;
    // Next byte; 0 when there is none.
    virtual unsigned char readByte() = 0;
    // True when the buffer has nothing (more) to give.
    virtual bool isEof() = 0;
    // Total size in bytes.
    virtual int getSize() = 0;
    // Last-modification time of the backing file.
    virtual int getModifyTime() = 0;
    // Copies up to size bytes into data.
    virtual void read(unsigned char* data, int size) = 0;
};

// A missing file: at its end, size 0, and read leaves the destination untouched.
class EmptyBuffer : public IInputStreamBuffer {
public:
    unsigned char readByte() override { return 0; }
    bool isEof() override { return true; }
    int getSize() override { return 0; }
    int getModifyTime() override { return 0; }
    void read(unsigned char*, int) override {}
};

class IOutputStreamBuffer {
public:
    virtual ~IOutputStreamBuffer() = default;
    virtual void putByte(unsigned char c) = 0;
};

// Value type; copies share the buffer and therefore the read position.
class InputStream {
public:
    InputStream() = default;
    explicit InputStream(std::shared_ptr<IInputStreamBuffer> buffer) : buffer(std::move(buffer)) {}

    bool isEof() const { return buffer->isEof(); }
    int getSize() const { return buffer->getSize(); }
    int getModifyTime() const { return buffer->getModifyTime(); }
    unsigned char readByte() { return buffer->readByte(); }
    InputStream& read(unsigned char* data, int size)
    {
        buffer->read(data, size);
        return *this;
    }
    const std::shared_ptr<IInputStreamBuffer>& getBuffer() const { return buffer; }

private:
    std::shared_ptr<IInputStreamBuffer> buffer;
};

class OutputStream {
public:
    OutputStream() = default;
    explicit OutputStream(std::shared_ptr<IOutputStreamBuffer> buffer) : buffer(std::move(buffer)) {}

    OutputStream& writeByte(unsigned char c)
    {
        buffer->putByte(c);
        return *this;
    }

private:
    std::shared_ptr<IOutputStreamBuffer> buffer;
};

// A stream on a disk file. Never fails: a missing, empty or unreadable file, a directory, and
// a file of 2 GiB or more (sizes are signed 32-bit values) are streams at their end.
InputStream createInputFileStream(const std::string& path);
// A stream writing a disk file, created or truncated now. If it cannot be created, all
// bytes written to it are dropped silently. No directory is created.
OutputStream createOutputFileStream(const std::string& path);
// A stream over bytes held in memory, read like an archive member: a position counted up to
// the size; a read past the end copies what is left and leaves the rest of the destination
// untouched. Modification time 0.
InputStream createMemoryInputStream(std::string bytes);
// Last-modification time of a disk file in seconds since 1970 (UTC), or -1 when it cannot be
// opened for reading (missing, unreadable, or a directory).
int getFileModifyTime(const std::string& path);

} // namespace tarnwick::filesystem
