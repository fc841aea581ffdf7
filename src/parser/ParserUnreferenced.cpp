// The check for keys that were never read: a warning per value whose referenced bit is clear,
// deepest groups first, walked with an explicit stack.
#include "parser/Parser.h"
#include "parser/ParserGroupData.h"

#include "support/Logger.h"

#include <string>
#include <vector>

namespace tarnwick::editor {

void Parser::checkUnreferencedKeys() const
{
    try {
        parser_unreferenced_check_walk(root);
    } catch (...) {
        // Out of memory while forming a message: the remaining warnings are dropped.
    }
}

void forEachUnreferencedKey(const ParserGroup& group, const UnreferencedKeyVisitor& visit)
{
    struct Frame {
        const ParserGroupData* data;
        std::size_t next;
    };
    std::vector<Frame> stack;
    std::vector<std::string_view> path; // names of the groups of stack[1] onwards
    stack.push_back(Frame{&group.getData(), 0});
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next < frame.data->groups.size()) {
            const GroupSlot& child = frame.data->groups[frame.next];
            ++frame.next;
            path.push_back(child.name());
            stack.push_back(Frame{&child.group->getData(), 0}); // frame is stale now
            continue;
        }
        for (const ValueSlot& slot : frame.data->values) {
            if ((slot.flags() & kReferencedFlag) == 0)
                visit(path, slot.key());
        }
        stack.pop_back();
        if (!path.empty() && stack.size() == path.size())
            path.pop_back();
    }
}

void parser_unreferenced_check_walk(const ParserGroup& group)
{
    forEachUnreferencedKey(group, [](const std::vector<std::string_view>&, std::string_view key) {
        util::Logger::getInstance().warning(
            std::string("parser_unreferenced_check_walk - Unreferenced parser group key \"").append(key).append("\"."));
    });
}

} // namespace tarnwick::editor
