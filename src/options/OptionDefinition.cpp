// Lookups into the option definition table, and the one computed field of the table: the
// default of row 34, the first player's key-binding file.
#include "options/OptionDefinition.h"

#include "options/OptionTableData.h"
#include "options/UserFiles.h"

#include <string_view>
#include <unordered_map>

namespace game {

namespace {

constexpr int kFirstPlayerKeybindsId = 34;

const OptionDefinition* completeTable()
{
    // Kept for the life of the process; the table row points into it.
    static const std::string keybindsPath = getUserFilePath("config/keybinds.txt");
    optionTable[kFirstPlayerKeybindsId].defaultValue = keybindsPath.c_str();
    return optionTable;
}

} // namespace

const OptionDefinition* getOptionDefinitions()
{
    static const OptionDefinition* const table = completeTable();
    return table;
}

const OptionDefinition* getOptionDefinition(int id)
{
    if (id < 0 || id >= OPTION_COUNT)
        return nullptr;
    return &getOptionDefinitions()[id];
}

int findOptionId(const std::string& name)
{
    // Names are unique, so the index gives the same answer as a walk in id order.
    static const std::unordered_map<std::string_view, int> index = [] {
        std::unordered_map<std::string_view, int> result;
        const OptionDefinition* table = getOptionDefinitions();
        for (int id = 0; id < OPTION_COUNT; ++id)
            result.emplace(table[id].name, id);
        return result;
    }();
    const auto found = index.find(name);
    return found == index.end() ? -1 : found->second;
}

namespace {
// Computes row 34's default while the program starts, before any option is loaded.
const OptionDefinition* const tableAtStartup = getOptionDefinitions();
} // namespace

} // namespace game
