// The reference of every game option for modders, from the option definition table: name,
// group, type, default, whether the launcher saves it, and its range.
#pragma once

#include <string>

namespace game {

// A Markdown table with one row per option of the table in id order:
//   | Option | Group | Type | Default | Saved | Range |
// Type is bool, int, float or text; Default is the table's default ("" for none); Saved is
// "yes" for the options written to config/options.txt; Range is "up to <maximum>, step
// <step>" for options that have a maximum (cycling past it wraps to 0), else empty.
std::string optionReference();

} // namespace game
