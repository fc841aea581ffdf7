// Win32 implementation of PathLimit.h.
#include "PathLimit.h"

#include <windows.h>

namespace optiontest {

std::size_t longestOpenablePath() { return MAX_PATH - 1; }

} // namespace optiontest
