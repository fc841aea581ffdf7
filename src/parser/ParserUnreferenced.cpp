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

void parser_unreferenced_check_walk(const ParserGroup& group)
{
    struct Frame {
        const ParserGroupData* data;
        std::size_t next;
    };
    std::vector<Frame> stack;
    stack.push_back(Frame{&group.getData(), 0});
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next < frame.data->groups.size()) {
            const ParserGroupData& child = frame.data->groups[frame.next]->group->getData();
            ++frame.next;
            stack.push_back(Frame{&child, 0}); // frame is stale now
            continue;
        }
        for (const ValueSlot* slot : frame.data->values) {
            if ((slot->entry.flags & kReferencedFlag) == 0) {
                util::Logger::getInstance().warning(
                    std::string("parser_unreferenced_check_walk - Unreferenced parser group key \"")
                        .append(slot->key)
                        .append("\"."));
            }
        }
        stack.pop_back();
    }
}

} // namespace tarnwick::editor
