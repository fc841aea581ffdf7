// "Did you mean": the known name nearest to a name that is not known.
#pragma once

#include <string>
#include <vector>

namespace tarnwick::check {

// The known name nearest to name: one equal to it apart from letter case, else the one the
// fewest single-letter edits away (letter case ignored) when that is at most a fifth of name's
// length, and at least 1; the first of equally near ones. Empty when none is that close.
std::string nearestName(const std::string& name, const std::vector<std::string>& known);

} // namespace tarnwick::check
