// Writing a tree in the canonical layout: values, then sub-groups, then free lines per group,
// three spaces of indent per level; the walk over the subtree uses an explicit stack.
#include "parser/Parser.h"
#include "parser/ParserGroupData.h"

#include <algorithm>
#include <ostream>
#include <vector>

namespace tarnwick::editor {

namespace {

void lineEnd(std::ostream& out)
{
    out.put('\n');
    out.flush();
}

void indent(std::ostream& out, int depth)
{
    static const char spaces[] = "                                                                ";
    std::size_t count = static_cast<std::size_t>(std::min(depth, kMaxIndentDepth)) * 3;
    while (count > 0) {
        std::size_t chunk = std::min(count, sizeof(spaces) - 1);
        out.write(spaces, static_cast<std::streamsize>(chunk));
        count -= chunk;
    }
}

void writeText(std::ostream& out, std::string_view text)
{
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void writeValues(std::ostream& out, const ParserGroupData& data, int depth)
{
    for (const ValueSlot& slot : data.values) {
        indent(out, depth);
        writeText(out, slot.key());
        out.write(" = ", 3);
        writeText(out, slot.text());
        lineEnd(out);
    }
}

void writeLines(std::ostream& out, const ParserGroupData& data, int depth)
{
    if (data.lines.empty()) {
        return;
    }
    if (!data.groups.empty() || !data.values.empty()) {
        lineEnd(out);
    }
    for (const std::pmr::string& line : data.lines) {
        indent(out, depth);
        writeText(out, line);
        lineEnd(out);
    }
}

} // namespace

void writeGroup(std::ostream& out, const ParserGroup& group, int depth)
{
    struct Frame {
        const ParserGroupData* data;
        std::size_t next;
        int depth;
    };
    std::vector<Frame> stack;
    const ParserGroupData& top = group.getData();
    writeValues(out, top, depth);
    stack.push_back(Frame{&top, 0, depth});
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next < frame.data->groups.size()) {
            const GroupSlot& slot = frame.data->groups[frame.next];
            if (frame.next > 0 || !frame.data->values.empty()) {
                lineEnd(out);
            }
            ++frame.next;
            int depthHere = frame.depth;
            indent(out, depthHere);
            writeText(out, slot.name());
            lineEnd(out);
            indent(out, depthHere);
            out.put('{');
            lineEnd(out);
            const ParserGroupData& childData = slot.group->getData();
            writeValues(out, childData, depthHere + 1);
            stack.push_back(Frame{&childData, 0, depthHere + 1}); // frame is stale now
        } else {
            writeLines(out, *frame.data, frame.depth);
            stack.pop_back();
            if (!stack.empty()) {
                indent(out, stack.back().depth);
                out.put('}');
                lineEnd(out);
            }
        }
    }
}

std::ostream& operator<<(std::ostream& out, const Parser& parser)
{
    try {
        writeGroup(out, parser.getRootGroup(), 0);
        lineEnd(out);
    } catch (...) {
        // A stream that throws on failure, or out of memory: mark the stream as failed.
        out.setstate(std::ios_base::badbit);
    }
    return out;
}

} // namespace tarnwick::editor
