// Fuzz target: the option manager over four arbitrary option files on disk (the user's file,
// the defaults, the locked values and the developer file, separated in the input by lines of
// "===="), then its save. Checked: the saved file, read back alone, gives every saved option
// the value it had (except a text that the format cannot carry, such as an empty one, which
// reads as absent), and saving the read-back values again gives the same bytes.
#include "filesystem/FilePackageManager.h"
#include "filesystem/StandardPackage.h"
#include "options/GameConfigs.h"
#include "options/GameOption.h"
#include "options/GameOptionManager.h"
#include "options/OptionDefinition.h"
#include "parser/StringConversion.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using game::GameOptionManager;

namespace {

const char* const optionFiles[4] = {
    "config/options.txt",
    "data/misc/default_game_options.txt",
    "data/misc/locked_game_options.txt",
    "config/dev/dev_options.txt",
};

// The value text that save writes for an option.
std::string savedText(const game::GameOption& option)
{
    switch (option.getType()) {
    case game::OptionType::boolean: return util::convertToString(option.getBoolean());
    case game::OptionType::integer: return util::convertToString(option.getInt());
    case game::OptionType::floating: return util::convertToString(option.getFloat());
    case game::OptionType::text: {
        const char* text = option.getString();
        return text != nullptr ? text : "";
    }
    }
    return std::string();
}

// (id, saved text, is a text option) of every option that save writes.
struct Saved {
    int id;
    std::string text;
    bool isText;
};

// A text that a saved file gives back unchanged: not empty (an empty value counts as absent),
// no blank at either end (lines are trimmed; a NUL inside a value cuts it where a blank may
// then end it), no line end and no "//" (the start of a comment).
bool carriedByTheFormat(const std::string& text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0'; };
    return !text.empty() && !blank(text.front()) && !blank(text.back()) &&
           text.find_first_of("\r\n") == std::string::npos && text.find("//") == std::string::npos;
}

std::vector<Saved> savedValues()
{
    std::vector<Saved> values;
    GameOptionManager& manager = GameOptionManager::getInstance();
    const game::OptionDefinition* table = game::getOptionDefinitions();
    for (int id = 0; id < game::OPTION_COUNT; ++id) {
        const std::string typeCode = table[id].typeCode;
        const game::GameOption* option = manager.getOption(id);
        if (!typeCode.empty() && typeCode.back() == '+' && option != nullptr)
            values.push_back(Saved{id, savedText(*option), option->getType() == game::OptionType::text});
    }
    return values;
}

void resetOptions()
{
    GameOptionManager::destroyInstance(); // saves a loaded manager
    game::GameConfigs::destroyInstance();
}

struct Setup {
    Setup()
    {
        fuzzsupport::enterScratchFolder("options");
        tarnwick::filesystem::FilePackageManager& files = tarnwick::filesystem::FilePackageManager::getInstance();
        files.removeAllPackages();
        files.addPackage(std::make_shared<tarnwick::filesystem::StandardPackage>(), 999);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Setup setup;
    const auto parts = fuzzsupport::split(std::string(reinterpret_cast<const char*>(data), size), "\n====\n");
    for (int i = 0; i < 4; ++i)
        fuzzsupport::writeOrRemove(optionFiles[i], i < static_cast<int>(parts.size()) ? parts[static_cast<size_t>(i)] : "");
    std::error_code error;
    std::filesystem::create_directories("config", error);

    resetOptions();
    GameOptionManager::getInstance().load();
    const std::vector<Saved> before = savedValues();
    if (!GameOptionManager::getInstance().save())
        __builtin_trap();
    const std::string firstBytes = fuzzsupport::readWhole(optionFiles[0]);

    // The saved file alone.
    resetOptions();
    for (int i = 1; i < 4; ++i)
        fuzzsupport::writeOrRemove(optionFiles[i], "");
    GameOptionManager::getInstance().load();
    const std::vector<Saved> after = savedValues();
    if (after.size() != before.size())
        __builtin_trap();
    bool uncarriedText = false;
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i].id != after[i].id)
            __builtin_trap();
        if (before[i].isText && !carriedByTheFormat(before[i].text)) {
            uncarriedText = true;
            continue;
        }
        if (before[i].text != after[i].text)
            __builtin_trap();
    }
    if (!GameOptionManager::getInstance().save())
        __builtin_trap();
    if (!uncarriedText && fuzzsupport::readWhole(optionFiles[0]) != firstBytes)
        __builtin_trap();
    resetOptions();
    return 0;
}
