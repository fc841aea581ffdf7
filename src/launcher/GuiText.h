// The launcher's access to its GUI texts: the lookup in the GUI bank of the game's locale
// manager (created by the first lookup) and whether the bank holds a key.
#pragma once

#include <string>

namespace tarnwick::launcher {

// The marker a lookup of a missing key gives.
constexpr const char* localizationMissing = "(LOCALIZATION MISSING)";

// The GUI text of key; "(LOCALIZATION MISSING)" (and the lookup's log line) when the GUI bank
// lacks it.
std::string getGuiText(const std::string& key);
// True when the GUI bank is loaded and holds key; logs nothing.
bool hasGuiText(const std::string& key);

} // namespace tarnwick::launcher
