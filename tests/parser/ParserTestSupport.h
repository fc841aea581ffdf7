// Helpers for the parser tests: a compact dump of a tree, an in-memory input stream and a
// capture of the log lines written while a test runs.
#pragma once

#include "filesystem/Streams.h"
#include "parser/Parser.h"
#include "parser/ParserGroupData.h"

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

namespace parsertest {

// The stored entry of key (which must exist).
inline const tarnwick::editor::ValueEntry& entryOf(const tarnwick::editor::ParserGroup& group, std::string_view key)
{
    return *group.getData().findValue(key);
}

// Values as key=text;, lines as "line";, sub-groups as name{...}, each kind in its own order.
// Recursive: for the small trees of the tests only.
inline std::string dump(const tarnwick::editor::ParserGroup& group)
{
    std::string out;
    for (int i = 0; i < group.getValueCount(); ++i) {
        std::string_view key = group.getValueKey(i);
        out.append(key).append("=").append(entryOf(group, key).text).append(";");
    }
    for (int i = 0; i < group.getLineCount(); ++i) {
        out.append("\"").append(group.getLine(i)).append("\";");
    }
    for (int i = 0; i < group.getSubGroupCount(); ++i) {
        out.append(group.getSubGroupName(i)).append("{").append(dump(group.getSubGroup(i))).append("}");
    }
    return out;
}

class MemoryBuffer : public tarnwick::filesystem::IInputStreamBuffer {
public:
    explicit MemoryBuffer(std::string bytes) : bytes(std::move(bytes)) {}
    unsigned char readByte() override { return position < bytes.size() ? static_cast<unsigned char>(bytes[position++]) : 0; }
    bool isEof() override { return position >= bytes.size(); }
    int getSize() override { return static_cast<int>(bytes.size()); }
    int getModifyTime() override { return 0; }
    void read(unsigned char* data, int size) override
    {
        std::size_t count = std::min(bytes.size() - position, static_cast<std::size_t>(size));
        bytes.copy(reinterpret_cast<char*>(data), count, position);
        position += count;
    }

private:
    std::string bytes;
    std::size_t position = 0;
};

inline tarnwick::filesystem::InputStream memoryStream(std::string bytes)
{
    return tarnwick::filesystem::InputStream(std::make_shared<MemoryBuffer>(std::move(bytes)));
}

// Sends every log severity to a file in the current (scratch) folder while it exists; lines()
// closes it and returns the lines written, without the date header.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    std::vector<std::string> lines();
};

} // namespace parsertest
