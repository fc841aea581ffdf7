// The mods below "mods" and the active-mod file: folders that are no mod (a description that
// is missing, too large, or gives no name in what the launcher reads of it; among them mods one
// folder too deep), archives not unpacked, mods that share a name, and an active name that
// names no mod, is no plain folder name, or differs from the mod's folder name in letter case.
#include "check/Checks.h"
#include "check/Suggestion.h"

#include "filesystem/FileAccess.h"
#include "filesystem/StandardPackage.h"
#include "mods/MisplacedMods.h"
#include "mods/ModManager.h"

#include <algorithm>
#include <cctype>

namespace tarnwick::check {

std::string lowerCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

namespace {

// The misplaced mod that the mod manager's scan found under this folder name, or null.
const game::ModManager::MisplacedMod* misplacedEntry(const game::ModManager& mods, const std::string& folder)
{
    for (const game::ModManager::MisplacedMod& misplaced : mods.getMisplacedMods()) {
        if (misplaced.entry == folder)
            return &misplaced;
    }
    return nullptr;
}

} // namespace

void checkMods(const CheckContext& context)
{
    Findings& findings = *context.findings;
    game::ModManager& mods = game::getModManager();
    // Findings in name order, whatever order the platform lists the folders in.
    std::vector<filesystem::platform::DirEntry> folders = filesystem::platform::listDirectory("mods", "*");
    std::sort(folders.begin(), folders.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    std::map<std::string, std::vector<std::string>> foldersOfName;
    for (const filesystem::platform::DirEntry& entry : folders) {
        if (!entry.isDirectory || filesystem::StandardPackage::isSkippedName(entry.name))
            continue;
        // Read by the mod manager's own reader, as far as the launcher reads it.
        const std::string path = "mods/" + entry.name + "/description.txt";
        const game::ModManager::Description read = game::ModManager::readDescription(path);
        const CheckedFile description = context.readBytes(path, read.bytes, read.whole, true);
        using Outcome = game::ModManager::Description::Outcome;
        if (read.outcome == Outcome::tooLarge) {
            findings.error(description.display, "", "file-too-large",
                           "the description is larger than 64 MiB (" + std::to_string(read.size / (1024 * 1024)) +
                               " MiB): the launcher reads it as missing, so the folder \"" + entry.name +
                               "\" is not a mod; keep the description short, with the mod's name on its first line");
            continue;
        }
        if (read.outcome == Outcome::missing) {
            const auto misplaced = misplacedEntry(mods, entry.name);
            if (misplaced != nullptr && misplaced->kind == game::ModManager::MisplacedMod::Kind::nested) {
                findings.warning(context.displayDiskPath("mods/" + entry.name), "", "mod-nested",
                                 game::misplacedModAdvice(*misplaced));
                continue;
            }
            findings.warning(description.display, "", "mod-no-description",
                             "missing or empty: the folder \"" + entry.name +
                                 "\" is not a mod; give it a description.txt whose first line is the mod's name, "
                                 "or move it out of mods/");
            continue;
        }
        if (read.outcome == Outcome::noName) {
            findings.error(description.display, "", "mod-no-name",
                           (read.whole ? std::string("no line gives the mod's name")
                                       : "no line in its first " + std::to_string(game::ModManager::descriptionReadLimit / 1024) +
                                             " KiB gives the mod's name, and the launcher reads no further") +
                               " (the first line that is not \"key = value\"): the folder \"" + entry.name +
                               "\" is not a mod; write the mod's name on the first line");
            continue;
        }
        foldersOfName[read.name].push_back(entry.name);
    }
    for (const game::ModManager::MisplacedMod& misplaced : mods.getMisplacedMods()) {
        if (misplaced.kind == game::ModManager::MisplacedMod::Kind::archive)
            findings.warning(context.displayDiskPath("mods/" + misplaced.entry), "", "mod-archive",
                             game::misplacedModAdvice(misplaced));
    }
    for (const auto& [name, named] : foldersOfName) {
        // Each of them stays a mod of its own; the launcher's list tells them apart by folder.
        for (std::size_t i = 1; i < named.size(); ++i) {
            const std::string display = context.displayDiskPath("mods/" + named[i] + "/description.txt");
            findings.warning(display, "", "duplicate-mod-name",
                             "mod name \"" + name + "\" is also the name of mods/" + named[0] +
                                 ": the launcher's mod list shows both with their folder names, \"" + name + " (" +
                                 lowerCase(named[0]) + ")\" and \"" + name + " (" + lowerCase(named[i]) +
                                 ")\"; give each mod a name of its own",
                             findings.freeLineOf(display, "", name));
        }
    }

    const CheckedFile active = context.readDisk("mods/active.txt");
    const std::string& name = mods.getActiveModName();
    if (name.empty())
        return;
    const int nameLine = findings.freeLineOf(active.display, "", name);
    // A name the mod manager will not enter is refused first, whether or not a folder of
    // that exact name was listed.
    if (!game::ModManager::isPlainFolderName(name)) {
        findings.error(active.display, "", "active-mod-unsafe",
                       "\"" + name + "\" is not a plain folder name inside mods: the launcher runs without a mod; "
                       "write only the mod's folder name" +
                           modFolderSuggestion(name, mods),
                       nameLine);
        return;
    }
    if (mods.getActiveModIndex() >= 0) {
        const std::string folder = mods.getModFolderName(mods.getActiveModIndex());
        if (folder != name)
            findings.warning(active.display, "", "active-mod-case",
                             "\"" + name + "\" differs from the mod folder name \"" + folder +
                                 "\" in letter case: the launcher accepts it as that mod and starts the game with -mod=" +
                                 folder + "; write \"" + folder + "\", as the launcher does when the mod is chosen",
                             nameLine);
        return;
    }
    findings.error(active.display, "", "active-mod-missing",
                   "no installed mod has the folder \"" + name + "\": the launcher runs without a mod; write "
                   "the folder name of an installed mod, or nothing to play without one" +
                       modFolderSuggestion(name, mods),
                   nameLine);
}

} // namespace tarnwick::check
