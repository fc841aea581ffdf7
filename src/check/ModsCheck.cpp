// The mods below "mods" and the active-mod file: folders that are no mod, mods that share a
// name, and an active name that names no mod, is no plain folder name, or differs from the
// mod's folder name in letter case.
#include "check/Checks.h"

#include "filesystem/FileAccess.h"
#include "mods/ModManager.h"

#include <cctype>

namespace tarnwick::check {

namespace {

bool skippedByScan(const std::string& name)
{
    return name == "." || name == ".." || name == "CVS" || name == ".svn" || name == "dev";
}

std::string lowerCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool isPlainFolderName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos;
}

} // namespace

void checkMods(const CheckContext& context)
{
    Findings& findings = *context.findings;
    // Folders in the order the mod manager's scan meets them; a name met again replaces the
    // earlier folder.
    std::map<std::string, std::string> folderOfName;
    for (const filesystem::platform::DirEntry& entry : filesystem::platform::listDirectory("mods", "*")) {
        if (!entry.isDirectory || skippedByScan(entry.name))
            continue;
        const CheckedFile description = context.readDisk("mods/" + entry.name + "/description.txt");
        if (!description.found) {
            findings.warning(description.display, "", "mod-no-description",
                             "missing or empty: the folder \"" + entry.name + "\" is not a mod");
            continue;
        }
        if (description.root().getLineCount() == 0) {
            findings.error(description.display, "", "mod-no-name",
                           "no line gives the mod's name (the first line that is not \"key = value\"): the "
                           "folder \"" + entry.name + "\" is not a mod");
            continue;
        }
        const std::string name(description.root().getLine(0));
        const auto earlier = folderOfName.find(name);
        if (earlier != folderOfName.end()) {
            findings.error(context.displayDiskPath("mods/" + earlier->second + "/description.txt"), "",
                           "duplicate-mod-name",
                           "mod name \"" + name + "\" is also the name of mods/" + entry.name +
                               ": the launcher lists the name twice and both entries choose mods/" +
                               lowerCase(entry.name));
        }
        folderOfName[name] = entry.name;
    }

    const CheckedFile active = context.readDisk("mods/active.txt");
    game::ModManager& mods = game::getModManager();
    const std::string& name = mods.getActiveModName();
    if (name.empty() || mods.getActiveModIndex() >= 0)
        return;
    if (!isPlainFolderName(name)) {
        findings.error(active.display, "", "active-mod-unsafe",
                       "\"" + name + "\" is not a plain folder name inside mods: the launcher runs without a mod");
        return;
    }
    for (int i = 0; i < mods.getModCount(); ++i) {
        const std::string folder = mods.getModFolderName(i);
        if (lowerCase(folder) == lowerCase(name)) {
            findings.error(active.display, "", "active-mod-case",
                           "\"" + name + "\" differs from the mod folder name \"" + folder +
                               "\" in letter case: the launcher enters the folder but starts the game without "
                               "the mod's arguments; write \"" + folder + "\"");
            return;
        }
    }
    findings.error(active.display, "", "active-mod-missing",
                   "no installed mod has the folder \"" + name + "\": the launcher runs without a mod");
}

} // namespace tarnwick::check
