// "Did you mean": the known name nearest to a name that is not known.
#pragma once

#include <string>
#include <vector>

namespace game {
class ModManager;
}

namespace tarnwick::check {

// The known name nearest to name: one equal to it apart from letter case, else the one the
// fewest edits away (a letter inserted, deleted or replaced, or two neighbouring letters
// swapped; letter case ignored) when that is at most a fifth of name's length, and at least 1;
// the first of equally near ones. Empty when none is that close.
std::string nearestName(const std::string& name, const std::vector<std::string>& known);

// The installed mod's folder that name stands for: the one of exactly that name, else one with a
// plain name (ModManager::isPlainFolderName) that differs only in letter case; empty when none.
// Below, too, only folders with plain names are suggested and listed.
std::string installedModFolder(const std::string& name, const game::ModManager& mods);

// What to write instead of name where a mod's folder name is wanted ("mods/active.txt",
// --mod), as the end of a message: "; did you mean "<folder>"?" with the folder of the mod
// whose display name it is, of the folder its last path part names, or of the folder name
// nearest to it (as nearestName finds it), each saying why; then "; the installed mods'
// folders: a, b" (at most ten, then how many more). Empty when no mod is installed.
std::string modFolderSuggestion(const std::string& name, const game::ModManager& mods);

} // namespace tarnwick::check
