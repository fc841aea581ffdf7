// The longest path, in characters, that this platform's file calls used by the launcher open.
#pragma once

#include <cstddef>

namespace optiontest {

// PATH_MAX less its NUL on POSIX; MAX_PATH less its NUL for the ANSI calls on Windows.
std::size_t longestOpenablePath();

} // namespace optiontest
