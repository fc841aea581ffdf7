// The process-wide store of current option values: typed entries, reachable by option id
// through 1024 slots, created and owned in creation order.
#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace game {

// One stored option. Only the field that matches type carries a value; the others are zero.
struct ConfEntry {
    std::unique_ptr<char[]> name;       // private copy
    int id = -1;                        // -1: the entry has no slot
    int type = 0;                       // 1 bool, 2 int, 3 float, 4 text
    int intValue = 0;
    bool boolValue = false;
    float floatValue = 0.0f;
    std::unique_ptr<char[]> textValue;  // private copy, or none
};

// Ids without an entry (or outside 0 to 1023) are logged with warning "GameConfigs::<op> -
// Requested conf id not found." followed by the id with debug; getters then give false, 0,
// 0.0 or no text (nullptr), setters change nothing. Adding a name that exists logs
// "GameConfigs::<op> - Requested conf already set." and the name, and reuses the entry.
// Getters and setters ignore the entry's type: each uses its own field. A null name is
// taken as the empty name; a null text stores no text.
class GameConfigs {
public:
    static constexpr int kSlotCount = 1024;

    // The store, created empty on first use.
    static GameConfigs& getInstance();
    // Releases every entry and the store; a later getInstance creates a new empty store.
    // Nothing else destroys the store: it outlives every static object, so an owner that
    // saves at process exit can still read it.
    static void destroyInstance();

    void addBoolean(const char* name, bool value, int id);
    void addInt(const char* name, int value, int id);
    void addFloat(const char* name, float value, int id);
    void addString(const char* name, const char* text, int id);

    bool getBoolean(int id) const;
    int getInt(int id) const;
    float getFloat(int id) const;
    // Text owned by the store, valid until the entry's text is replaced or the store is
    // destroyed; nullptr when the entry holds no text or the id has no entry.
    const char* getString(int id) const;

    void setBoolean(int id, bool value);
    void setInt(int id, int value);
    void setFloat(int id, float value);
    // Stores a private copy (nullptr: no text) and releases the previous one.
    void setString(int id, const char* text);

    GameConfigs(const GameConfigs&) = delete;
    GameConfigs& operator=(const GameConfigs&) = delete;

private:
    GameConfigs();
    ~GameConfigs();

    // The entry in slot id, or nullptr after logging "GameConfigs::<operation> - ..." and the id.
    ConfEntry* findSlot(int id, const char* operation) const;
    // The entry named name (after logging the already-set warning), or a new appended one.
    ConfEntry& prepareEntry(const char* name, const char* operation);

    std::array<ConfEntry*, kSlotCount> slots{};
    std::vector<std::unique_ptr<ConfEntry>> entries;
    // Every entry by its name (the view refers to the entry's own copy): the already-set check
    // costs one hash lookup instead of a comparison with every earlier name (about 160,000
    // comparisons per load of the 570 options).
    std::unordered_map<std::string_view, ConfEntry*> byName;
};

} // namespace game
