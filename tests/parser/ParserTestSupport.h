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

inline tarnwick::filesystem::InputStream memoryStream(std::string bytes)
{
    return tarnwick::filesystem::createMemoryInputStream(std::move(bytes));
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
