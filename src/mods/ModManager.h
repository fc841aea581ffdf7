// ModManager: the mods installed below "mods", the active one named in "mods/active.txt", and
// the switch of the working directory into the active mod's folder and back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game {

// A mod is a folder directly below "mods" whose "description.txt" has a first free line (the
// display name). Mods are numbered by their display names in ascending byte order; a display
// name found twice is listed twice, and each position stands for its own folder (mods that
// share a display name are ordered by folder name). Folder names are lower case. Everything is read straight from disk; every problem turns
// into a state (no mods, no active mod, a deactivated mod; the folder of an active mod that
// could not be entered is kept for the launcher to report, see enterActiveModFolder).
// Cost: one listing of "mods"; matching the listed folders with their spellings on disk takes
// name comparisons in proportion to F log F for F folders; each description is read only as
// far as its first free line needs (at most 64 KiB of it: a first free line further in gives
// no mod), so the bytes read at start-up are bounded by 64 KiB per folder. A folder that is no
// mod costs one more file open, and one without a description also one listing of it and at
// most eight file opens (to find a mod one folder too deep). "mods/active.txt" is read the
// same way as a description.
class ModManager {
public:
    // Records the working directory as the base directory, scans "mods" in it and reads
    // "mods/active.txt". A working directory that cannot be had in 1023 bytes leaves no base
    // directory: no mods, no active mod, and the operations below that use the base
    // directory do nothing.
    ModManager();
    ~ModManager();
    ModManager(const ModManager&) = delete;
    ModManager& operator=(const ModManager&) = delete;

    // Position of the active mod among the mods; -1 when no mod is active or the active name
    // matches no mod's folder name. A name that differs from a folder name only in letter case
    // (ASCII letters) matches that folder, as the file system and the game ignore the case;
    // a folder spelt exactly as the name goes first.
    int getActiveModIndex() const;
    // Folder name of mod index (lower case); the empty text for an index outside 0 to
    // getModCount() - 1.
    std::string getModFolderName(int index) const;
    // Display name of mod index (the first free line of its description); the empty text for
    // an index outside 0 to getModCount() - 1.
    std::string getModDisplayName(int index) const;
    int getModCount() const;
    // The folder name read from "mods/active.txt" (kept even when it matches no mod); empty
    // when no mod is active.
    const std::string& getActiveModName() const;
    // The path of the active mod's folder when enterActiveModFolder could not enter it (the mod
    // was deactivated then); empty when it entered it, or was not asked to.
    const std::string& getFolderNotEntered() const;
    // The working directory recorded at construction; empty when it was too long.
    const std::string& getBaseDirectory() const;

    // Makes the base directory the working directory; the outcome is not examined.
    void returnToBaseDirectory();
    // Makes base directory + "mods" + active name the working directory. Nothing happens when
    // no mod is active. When the folder cannot be entered the mod is deactivated (name empty,
    // index -1), the working directory stays and getFolderNotEntered gives the folder (for the
    // launcher to report). The name is used only when it is a plain
    // folder name (without "/", "\", ":" or any control character such as NUL, and not
    // ending in a dot or a space, so not made of dots only); any other name counts as a folder
    // that cannot be entered, so the working directory never leaves "mods" or becomes "mods"
    // itself this way.
    void enterActiveModFolder();
    // Writes the folder name of mod index into "mods/active.txt" under the base directory (no
    // line end), or an empty file for an index outside 0 to getModCount() - 1, in one step
    // (game::writeFileInOneStep): the file holds the old name or the new one, never a part.
    // The choice counts from the next start: the active name and index do not change.
    void setActiveMod(int index);

    // True for a name that can only ever mean a folder directly inside "mods": not empty, no
    // "/", "\\" or ":", no control character (a NUL would cut the path short), and not ending
    // in a dot or a space (Windows drops those, so "..." and ".. ." would name "mods" itself).
    // enterActiveModFolder enters no folder by any other name.
    static bool isPlainFolderName(const std::string& name);

    // Test support: repeats construction in the current working directory (base directory,
    // scan, active mod), as if the process had been started there.
    void reinitialize();
    // The display name that the description file at path gives a mod (its first free line, read
    // as the scan reads it: at most its first 64 KiB); false when it gives none. For tools
    // that must agree with the scan.
    static bool readDisplayName(const std::string& path, std::string& name);

    // The bytes of a description that the scan reads at most.
    static constexpr int descriptionReadLimit = 64 * 1024;
    // What the scan makes of one description file, and why it gives no name.
    struct Description {
        enum class Outcome {
            named,    // name holds the display name
            missing,  // no such file, or an empty one
            tooLarge, // larger than the size limit of text files: read as missing
            noName,   // read, but no free line within what the scan reads
        };
        Outcome outcome = Outcome::missing;
        std::string name;
        // The bytes the scan read, from the start of the file; whole: that is all of it.
        std::string bytes;
        bool whole = false;
        // The size of a file that is too large.
        std::int64_t size = 0;
    };
    // Reads the description at path exactly as the scan does (the same pieces, up to
    // descriptionReadLimit bytes), keeping what it read; only when that gives nothing does it
    // ask the file's size, to tell a file too large from a missing one. For tools that must
    // agree with the scan and say why a folder is no mod.
    static Description readDescription(const std::string& path);

    // The work of the last scan, for tests of its cost: name comparisons while matching the
    // listing's spellings, and bytes read from descriptions.
    struct ScanWork {
        std::uint64_t nameComparisons = 0;
        std::uint64_t descriptionBytes = 0;
        // Files opened to tell the folders that are no mods apart (whether a description has
        // content, whether a sub-folder holds one).
        std::uint64_t fileOpens = 0;
    };
    const ScanWork& getScanWork() const;

    // An entry directly in "mods" that looks like a mod installed the wrong way. The scan finds
    // them at no more cost than one listing of the folder and at most eight file opens per
    // entry that is not a mod; it never looks deeper than one level inside an entry, and it
    // moves, unpacks or changes nothing.
    struct MisplacedMod {
        enum class Kind {
            nested,        // a folder without a description whose sub-folder inner holds one
            archive,       // a ".zip", ".7z" or ".rar" file (letter case ignored) that was not unpacked
            noDescription, // a folder without a description (missing or empty) and no mod inside
        };
        Kind kind;
        std::string entry; // its name in "mods", as spelt on disk
        std::string inner; // nested: the sub-folder that holds the description, as spelt on disk
    };
    // The entries of the last scan that look like misplaced mods, ordered by name without regard
    // to letter case. An archive is left out when a mod's folder has its name without the
    // extension (it was unpacked already), and so is a folder whose description has no free
    // line (it holds a description, just not a mod's name).
    const std::vector<MisplacedMod>& getMisplacedMods() const;

    // Tool support: takes folder as the active mod's name, as if "mods/active.txt" named it
    // (the empty text: no mod), and finds its index the same way. Nothing is written.
    void setActiveModName(const std::string& folder);

private:
    struct Data;
    void scanMods();
    void readActiveMod();
    void findActiveModIndex();
    void findMisplacedMods(const std::vector<std::string>& notMods, const std::vector<std::string>& files);

    std::unique_ptr<Data> data;
};

// The process-wide mod manager. It is constructed during static initialisation, in the
// directory the process was started in, and destroyed at process exit.
ModManager& getModManager();

} // namespace game
