// POSIX implementation of PathLimit.h.
#include "PathLimit.h"

#include <climits>

namespace optiontest {

std::size_t longestOpenablePath() { return PATH_MAX - 1; }

} // namespace optiontest
