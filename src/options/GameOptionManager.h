// The owner of every game option: builds them from the definition table, loads their values
// from the option files with a fixed precedence, saves the saved options to the
// "config/options.txt" of the folder they were loaded in, and applies and compares preset lists.
#pragma once

#include "options/GameOption.h"
#include "options/OptionDefinition.h"
#include "options/OptionValueList.h"
#include "options/SafeFileWrite.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace game {

class GameConfigs;

class GameOptionManager {
public:
    // The process-wide manager; the first call creates it (and the value store) with no
    // options. A manager that still exists at process exit is destroyed (and so saves)
    // before the value store.
    static GameOptionManager& getInstance();
    // Destroys the manager (saving first when it holds options); the next getInstance
    // creates a new one. Harmless when there is none.
    static void destroyInstance();
    // Destroys the manager without saving, for tools that only inspect the options and must
    // leave the game directory untouched. Harmless when there is none.
    static void discardInstance();

    // Creates one option per table row and gives each its value from the developer file
    // ("config/dev/dev_options.txt", only when it exists on disk), the locked file, the
    // user's "config/options.txt" and the defaults file, in that precedence, else from the
    // table. Options taken from the locked file become read-only. Missing files, and files
    // larger than 64 MiB (with an error line naming them), read as empty.
    // Call once per manager; later calls do nothing.
    void load();
    // Writes the options whose type code ends in '+' to "config/options.txt". The file is
    // replaced in one step: a failure at any point leaves the previous file untouched. A
    // missing "config" folder is created first (one level, in the current directory); when it
    // cannot be, nothing is written. Returns false when
    // the file could not be written (the previous one is then kept), true otherwise, also
    // before load, when there is nothing to save.
    // The new content goes to a temporary file of its own beside the target
    // ("~<10 hex digits>", no longer than "options.txt", so that the save succeeds wherever the
    // target's path can be opened; created exclusively, so that launchers saving at the same time
    // never share one); such files older than a minute are removed first. A file that already
    // holds exactly the bytes to write is left alone. See writeFileInOneStep.
    // A player's file that existed at load but could not be read (larger than 64 MiB, or
    // refused by the system) is first renamed to "config/options.txt.unread", replacing an
    // older file of that name, with a warning line; when it cannot be, nothing is written
    // (false, error line).
    bool save();

    // Writes the current values of the options ids (ids without an option are skipped) into
    // the player's option file of another folder ("<folder>/config/options.txt", folder absolute
    // or relative to the working directory), for a choice that belongs to the player in every
    // folder, such as the three languages. Every other value, group and free line of that file
    // stays as it is; the file is written in the canonical layout of saved files, so comments
    // and a hand-made layout are not kept. A missing file is created holding only these values
    // (the options it does not name keep coming from the defaults there); a missing "config"
    // folder is made. A file that exists but cannot be read, or is larger than 64 MiB, is left
    // alone (error line, false). Written in one step as save writes; false before load or
    // when the file could not be written.
    // Cost: linear in the bytes of that file.
    bool saveOptionsInto(const std::string& folder, const std::vector<int>& ids);

    // True when the last save or saveOptionsInto failed because the path of the option file is
    // longer than the system takes; false after a save that succeeded or failed otherwise.
    bool wasPathTooLong() const { return pathTooLong; }

    // The absolute path of the folder load ran in; empty before load, or when the system could
    // not name it.
    const std::string& getLoadFolder() const { return loadFolder; }

    // nullptr for an id outside 0 to 569, or before load.
    GameOption* getOption(int id);
    // The option whose table name equals name exactly (case-sensitive), or nullptr.
    GameOption* getOption(const std::string& name);

    // Setters that GameOption forwards to: a read-only option logs "Cannot change a
    // read-only option value." and keeps its value.
    void setBoolean(int id, bool value);
    void setInt(int id, int value);
    void setFloat(int id, float value);
    void setString(int id, const char* value);

    // Table-driven operations behind GameOption's operations of the same names.
    OptionType getType(int id) const;
    bool isCyclable(int id) const;
    void cycleValue(int id);
    void resetToDefault(int id);
    int getDefaultInt(int id) const;
    float getDefaultFloat(int id) const;
    bool hasFlagA(int id) const;

    // Gives every option that is not read-only, and whose id is not in kept, the value it would
    // load without the player's "config/options.txt": from the developer file (when it exists
    // on disk), else the defaults file, else the table, read from the current directory as load
    // reads them. Read-only (locked) options keep their values. Writes nothing; the next save
    // does. Nothing happens before load.
    void restoreDefaults(const std::vector<int>& kept);

    // Sets each named option from its text, in list order; names that no option has are
    // skipped, texts that do not convert give false / 0 / 0.0, read-only options refuse.
    void applyValues(const OptionValueList& list);
    // True when every named option holds the value of its text (floats within 0.00001);
    // false at the first name that no option has or at the first mismatch. An empty list
    // matches.
    bool valuesMatch(const OptionValueList& list);

    GameConfigs& getStore() const { return store; }

    // The one-step replacement of the saved file by its freshly written temporary copy.
    // Returns false when the target was not replaced. Tests swap it to simulate failures.
    using FileReplacer = game::FileReplacer;
    static void setFileReplacer(FileReplacer replacer);

    GameOptionManager(const GameOptionManager&) = delete;
    GameOptionManager& operator=(const GameOptionManager&) = delete;

private:
    GameOptionManager();
    ~GameOptionManager();
    friend struct std::default_delete<GameOptionManager>;

    bool isLockedAgainstChange(int id);
    void rememberLoadFolder();
    // Notes whether the player's option file exists but cannot be read (larger than 64 MiB, or
    // refused by the system), so that the first save keeps it aside instead of replacing it.
    void noteUnreadUserFile();
    // Before the first save over such a file: renames it to "<target>.unread" (replacing an
    // older one) and logs it. False when it could not be kept: the save must not replace it.
    bool keepUnreadFile(const std::string& target);
    // Creates the option of row id with its value: fileText from the file that named it (null:
    // the table default); locks makes it read-only.
    void addOption(int id, const std::string* fileText, bool locks);
    // The text of the saved file ('\n' line ends).
    std::string renderSavedOptions() const;

    GameConfigs& store;
    std::vector<std::unique_ptr<GameOption>> options;
    std::array<GameOption*, OPTION_COUNT> byId;
    // Where the options were loaded, so where they are saved (see getLoadFolder).
    std::string loadFolder;
    bool unreadFileToKeep = false;
    bool pathTooLong = false;
};

} // namespace game
