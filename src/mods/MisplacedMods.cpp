// Texts about mods installed the wrong way: implements MisplacedMods.h.
#include "mods/MisplacedMods.h"

#include "support/Logger.h"

#include <algorithm>

namespace game {

namespace {

using Kind = ModManager::MisplacedMod::Kind;

// The enumerators index misplacedModsTexts row by row, so their order must match the table's
// order.
enum TextIndex { nestedText, archiveText, noDescriptionText, seeLogText, oneMoreText, moreText };

std::string replaced(std::string text, const std::string& marker, const std::string& by)
{
    const std::size_t at = text.find(marker);
    if (at != std::string::npos)
        text.replace(at, marker.size(), by);
    return text;
}

} // namespace

const MisplacedModsText misplacedModsTexts[6] = {
    {"launcher_mods_nested", "<entry> in the mods folder is a mod one folder too deep"},
    {"launcher_mods_archive", "<entry> in the mods folder is not unpacked"},
    {"launcher_mods_no_description", "<entry> in the mods folder has no description.txt"},
    {"launcher_mods_see_log", "see launcher.log"},
    {"launcher_mods_one_more", "1 more entry is not a mod, see launcher.log"},
    {"launcher_mods_more", "<count> more entries are not mods, see launcher.log"},
};

std::string misplacedModAdvice(const ModManager::MisplacedMod& entry)
{
    switch (entry.kind) {
    case Kind::nested:
        return "the mod is one folder too deep: move \"" + entry.inner + "\" up into mods/, so that its description is mods/" +
               entry.inner + "/description.txt";
    case Kind::archive:
        return "the mod's archive is not unpacked, and the launcher reads no archives in mods/: unpack it into mods/, "
               "so that the mod's folder with its description.txt lies directly in mods/";
    // noDescription breaks out to the shared return below, which also answers any kind the switch
    // does not name.
    case Kind::noDescription:
        break;
    }
    return "the folder has no description.txt (or an empty one), so it is not a mod: give it a description.txt whose "
           "first line is the mod's name, or move it out of mods/";
}

std::string misplacedModsLine(const std::vector<ModManager::MisplacedMod>& entries,
                              const std::function<std::string(const MisplacedModsText&)>& text)
{
    if (entries.empty())
        return std::string();
    const ModManager::MisplacedMod& first = entries.front();
    // Only the first entry is described; any kind other than nested or archive takes the
    // no-description text.
    const TextIndex kind = first.kind == Kind::nested    ? nestedText
                           : first.kind == Kind::archive ? archiveText
                                                         : noDescriptionText;
    std::string line = replaced(text(misplacedModsTexts[kind]), "<entry>", first.entry);
    // entries is not empty here, so this cannot wrap; three entries give more == 2 and the line
    // "...; 2 more entries are not mods, see launcher.log".
    const std::size_t more = entries.size() - 1;
    // Exactly one suffix is appended: the plain log pointer for a single entry, otherwise a count
    // of the rest.
    if (more == 0)
        line += "; " + text(misplacedModsTexts[seeLogText]);
    else if (more == 1)
        line += "; " + text(misplacedModsTexts[oneMoreText]);
    else if (more > 1)
        line += "; " + replaced(text(misplacedModsTexts[moreText]), "<count>", std::to_string(more));
    return line;
}

void logMisplacedMods(const ModManager& mods)
{
    const std::vector<ModManager::MisplacedMod>& entries = mods.getMisplacedMods();
    if (entries.empty())
        return;
    util::Logger& log = util::Logger::getInstance();
    // The launcher's log level admits nothing; these lines are what the launch dialog refers
    // the player to, so they are written all the same.
    const int level = log.getLogLevel();
    // Raises the level to at least 2 and keeps a higher one as it is; the old level is put back
    // only after every warning is written.
    log.setLogLevel(std::max(level, 2));
    for (const ModManager::MisplacedMod& entry : entries)
        log.warning("mods/" + entry.entry + ": " + misplacedModAdvice(entry));
    log.setLogLevel(level);
}

} // namespace game
