// The owner of every game option: builds them from the definition table, loads their values
// from the option files with a fixed precedence, saves the saved options to
// "config/options.txt", and applies and compares preset lists.
#pragma once

#include "options/GameOption.h"
#include "options/OptionDefinition.h"
#include "options/OptionValueList.h"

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
    // ("options.txt.<16 hex digits>.tmp", created exclusively, so that launchers saving at
    // the same time never share one); such files older than a minute are removed first. A file
    // that already holds exactly the bytes to write is left alone.
    bool save();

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
    int getType(int id) const;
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
    using FileReplacer = bool (*)(const std::string& source, const std::string& target);
    static void setFileReplacer(FileReplacer replacer);

    GameOptionManager(const GameOptionManager&) = delete;
    GameOptionManager& operator=(const GameOptionManager&) = delete;

private:
    GameOptionManager();
    ~GameOptionManager();
    friend struct std::default_delete<GameOptionManager>;

    bool isLockedAgainstChange(int id);

    GameConfigs& store;
    std::vector<std::unique_ptr<GameOption>> options;
    std::array<GameOption*, OPTION_COUNT> byId;
};

} // namespace game
