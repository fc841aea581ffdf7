// The raw option definition table defined in OptionTable.cpp. Only the table's own lookups
// (OptionDefinition.cpp) use it; everyone else goes through OptionDefinition.h, which makes
// sure that row 34's computed default is in place.
#pragma once

#include "options/OptionDefinition.h"

namespace game {

// OPTION_COUNT rows in id order, then the terminator row of "***".
extern OptionDefinition optionTable[OPTION_COUNT + 1];

} // namespace game
