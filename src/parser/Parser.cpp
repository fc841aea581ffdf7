// Parser: one configuration file in memory, the arena its tree lives in and, at destruction,
// the unreferenced-key check. Reading, storage, writing and the check are in ParserRead.cpp,
// ParserGroupData.cpp, ParserWrite.cpp and ParserUnreferenced.cpp.
#include "parser/Parser.h"
#include "parser/ParserGroupData.h"

namespace tarnwick::editor {

Parser::Parser(bool checkUnreferenced, bool warnMissingKeys)
    : memory(makeParserArena()), root(memory.get()), checkUnreferenced(checkUnreferenced),
      warnMissingKeys(warnMissingKeys)
{
}

Parser::~Parser()
{
    if (checkUnreferenced) {
        checkUnreferencedKeys();
    }
}

} // namespace tarnwick::editor
