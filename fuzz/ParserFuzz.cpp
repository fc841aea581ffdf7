// Fuzz target: the text configuration reader over arbitrary bytes, a walk over every lookup
// of the tree it gives, copies of the tree, the writer, and reading the written text again;
// the work of finding the groups' bases stays within its bound.
#include "parser/Parser.h"
#include "parser/ReaderWork.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

using tarnwick::editor::Parser;
using tarnwick::editor::ParserGroup;

namespace {

// Visits every group without recursion and asks each for all it holds.
void walk(const ParserGroup& root)
{
    std::vector<const ParserGroup*> pending{&root};
    while (!pending.empty()) {
        const ParserGroup& group = *pending.back();
        pending.pop_back();
        for (int i = 0; i < group.getValueCount(); ++i)
            (void)group.getValue(group.getValueKey(i));
        (void)group.getValue("no such key", "default");
        for (int i = 0; i < group.getLineCount(); ++i)
            (void)group.getLine(i);
        for (int i = 0; i < group.getSubGroupCount(); ++i) {
            (void)group.getSubGroup(group.getSubGroupName(i));
            pending.push_back(&group.getSubGroup(i));
        }
        (void)group.getSubGroup(group.getSubGroupCount());
        (void)group.getSubGroupName(-1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Parser parser(true, true);
    tarnwick::editor::readerWork() = tarnwick::editor::ReaderWork();
    parser.readBuffer(reinterpret_cast<const char*>(data), size);
    // Finding bases costs a logarithmic number of comparisons per group (a group takes at least
    // four bytes), never one per earlier group.
    if (tarnwick::editor::readerWork().baseLookupSteps > 64 * (size + 1))
        __builtin_trap();
    walk(parser.getRootGroup());

    // Copies, including a group copying its own ancestor into itself.
    ParserGroup copy(parser.getRootGroup());
    if (copy.getSubGroupCount() > 0) {
        const std::string name(copy.getSubGroupName(0));
        ParserGroup& child = copy.getSubGroup(std::string_view(name));
        child.copyFrom(copy);
        child.setValue("written", "value");
        walk(copy);
    }

    std::ostringstream out;
    out << parser;
    const std::string text = out.str();
    Parser again(false, false);
    again.readBuffer(text.data(), text.size());
    walk(again.getRootGroup());
    return 0;
}
