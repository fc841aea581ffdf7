// GameOptionManager: the options built from the definition table with their values from the
// option files, the saves of the player's option file, and the preset lists.
#include "options/GameOptionManager.h"

#include "filesystem/FileAccess.h"
#include "filesystem/PathUtil.h"
#include "filesystem/TextFileLimit.h"
#include "options/Folders.h"
#include "options/GameConfigs.h"
#include "options/OptionFiles.h"
#include "options/SafeFileWrite.h"
#include "options/UserFiles.h"
#include "parser/Parser.h"
#include "parser/StringConversion.h"
#include "support/Logger.h"
#include "support/StartupGuard.h"

#include <atomic>
#include <mutex>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <sstream>

namespace game {

namespace {

const char* const kReadOnlyWarning = "Cannot change a read-only option value.";

std::unique_ptr<GameOptionManager>& instanceHolder()
{
    // Created by the first getInstance, so destroyed at exit before the objects that existed
    // earlier; the value store is never destroyed at exit, so the final save can read it.
    static std::unique_ptr<GameOptionManager> holder;
    return holder;
}

// The instance for the lock-free path of getInstance; set and cleared under creationLock.
std::atomic<GameOptionManager*> current{nullptr};

// Guards the creation, destruction and discarding of the instance. Never destroyed, so that it
// outlives the instance's own destruction at exit.
std::recursive_mutex& creationLock()
{
    static std::recursive_mutex* const lock = new std::recursive_mutex;
    return *lock;
}

FileReplacer currentReplacer = &replaceFile;

// The path of the player's option file in folder; an empty folder means the working directory.
std::string optionFileIn(const std::string& folder)
{
    return tarnwick::filesystem::joinPath(folder, getUserFilePath(userOptionsFile));
}

// The text an option is saved with.
std::string savedText(const GameOption& option)
{
    return OptionValue::of(option).format();
}

// Writes content (with '\n' line ends) to the option file target in one step; a missing folder
// of target is made first (one level). False (target as it was) when it could not be written;
// tooLong then tells whether its path is too long for the system.
bool writeOptionFile(const std::string& target, const std::string& content, bool& tooLong)
{
    // A missing "config" folder is made (one level), so that the player's choices are kept.
    if (!makeParentFolder(target))
        util::Logger::getInstance().warning("GameOptionManager::save - Could not make the folder of the option file.");
    const WriteOutcome outcome = writeFileInOneStep(target, content, currentReplacer);
    tooLong = outcome == WriteOutcome::pathTooLong;
    if (tooLong)
        util::Logger::getInstance().error("GameOptionManager::save - The path of the option file is too long for the "
                                          "system, the previous file is kept: " + target);
    if (outcome == WriteOutcome::notReplaced) {
        util::Logger::getInstance().warning(
            "GameOptionManager::save - Could not write the option file, the previous one is kept.");
        util::Logger::getInstance().debug(target);
    }
    return succeeded(outcome);
}

// The bytes of the option file at path for an update of some of its values (readFileForUpdate),
// with an error line when the file is not ours to overwrite.
bool readOptionFileForUpdate(const std::string& path, std::string& content)
{
    if (readFileForUpdate(path, content))
        return true;
    util::Logger::getInstance().error(
        "GameOptionManager::saveOptionsInto - The option file cannot be read, it is left as it is: " + path);
    return false;
}

} // namespace

GameOptionManager& GameOptionManager::getInstance()
{
    util::guardDataAccess("GameOptionManager::getInstance");
    if (GameOptionManager* made = current.load(std::memory_order_acquire))
        return *made;
    std::lock_guard<std::recursive_mutex> hold(creationLock());
    std::unique_ptr<GameOptionManager>& holder = instanceHolder();
    if (!holder) {
        holder.reset(new GameOptionManager());
        current.store(holder.get(), std::memory_order_release);
    }
    return *holder;
}

void GameOptionManager::destroyInstance()
{
    std::lock_guard<std::recursive_mutex> hold(creationLock());
    current.store(nullptr, std::memory_order_release);
    instanceHolder().reset();
}

void GameOptionManager::discardInstance()
{
    std::lock_guard<std::recursive_mutex> hold(creationLock());
    std::unique_ptr<GameOptionManager>& holder = instanceHolder();
    if (!holder)
        return;
    current.store(nullptr, std::memory_order_release);
    // Without options the destructor has nothing to save.
    holder->byId.fill(nullptr);
    holder->options.clear();
    holder.reset();
}

void GameOptionManager::setFileReplacer(FileReplacer replacer)
{
    currentReplacer = replacer ? replacer : &replaceFile;
}

GameOptionManager::GameOptionManager() : store(GameConfigs::getInstance()) { byId.fill(nullptr); }

GameOptionManager::~GameOptionManager()
{
    if (!options.empty())
        save();
}

void GameOptionManager::load()
{
    if (!options.empty())
        return;
    rememberLoadFolder();
    noteUnreadUserFile();
    try {
        const OptionFileSet files(true, true);
        const OptionDefinition* table = getOptionDefinitions();
        options.reserve(OPTION_COUNT);
        for (int id = 0; id < OPTION_COUNT; ++id) {
            const ChosenValue value = files.choose(table[id]);
            addOption(id, value.text, value.locks);
        }
    } catch (const std::exception&) {
        util::Logger::getInstance().error("GameOptionManager::load - Out of memory while loading options.");
    }
}

void GameOptionManager::restoreDefaults(const std::vector<int>& kept)
{
    if (options.empty())
        return;
    try {
        // Only some keys are asked for: the rest of these files was reported when they loaded.
        const OptionFileSet files(false, false);
        const OptionDefinition* table = getOptionDefinitions();
        for (int id = 0; id < OPTION_COUNT; ++id) {
            GameOption* option = byId[id];
            if (option == nullptr || option->isReadOnly() || std::find(kept.begin(), kept.end(), id) != kept.end())
                continue;
            const OptionDefinition& row = table[id];
            OptionValue::fromOptionFile(row, files.choose(row).text).applyTo(*option);
        }
    } catch (const std::exception&) {
        util::Logger::getInstance().error("GameOptionManager::restoreDefaults - Out of memory while reading the option files.");
    }
}

void GameOptionManager::rememberLoadFolder()
{
    loadFolder.clear();
    if (!currentFolder(loadFolder)) {
        loadFolder.clear();
        util::Logger::getInstance().warning(
            "GameOptionManager::load - The working directory has no name the system can give; "
            "options will be saved into the directory current at each save.");
    }
}

void GameOptionManager::noteUnreadUserFile()
{
    namespace platform = tarnwick::filesystem::platform;
    const std::string path = optionFileIn(loadFolder);
    unreadFileToKeep = false;
    if (!platform::pathExists(path) || platform::isDirectory(path))
        return;
    std::FILE* file = platform::openForReading(path);
    const std::int64_t size = file != nullptr ? platform::measureFile(file) : -1;
    if (file != nullptr)
        std::fclose(file);
    // The reader takes such a file as missing; its content must outlive the first save.
    unreadFileToKeep = size < 0 || size > tarnwick::filesystem::maxTextFileSize;
}

bool GameOptionManager::keepUnreadFile(const std::string& target)
{
    namespace platform = tarnwick::filesystem::platform;
    if (!unreadFileToKeep)
        return true;
    if (platform::pathExists(target) && !platform::isDirectory(target)) {
        const std::string kept = getUnreadFilePath(target);
        if (!replaceFile(target, kept)) {
            util::Logger::getInstance().error(
                "GameOptionManager::save - The option file that could not be read cannot be kept aside, so it is "
                "not replaced: " + target);
            return false;
        }
        util::Logger::getInstance().warning(
            "GameOptionManager::save - The option file could not be read when the options were loaded; it is "
            "kept as " + kept);
    }
    unreadFileToKeep = false;
    return true;
}

void GameOptionManager::addOption(int id, const std::string* fileText, bool locks)
{
    const OptionDefinition& row = getOptionDefinitions()[id];
    const char typeLetter = row.typeCode[0];
    if (typeLetter != 'b' && typeLetter != 'i' && typeLetter != 'f' && typeLetter != 's')
        return;
    options.push_back(std::make_unique<GameOption>(this, id));
    GameOption* option = options.back().get();
    byId[id] = option;
    const OptionValue value = OptionValue::fromOptionFile(row, fileText);
    switch (value.type) {
    case OptionType::boolean: store.addBoolean(row.name, value.boolValue, id); break;
    case OptionType::integer: store.addInt(row.name, value.intValue, id); break;
    case OptionType::floating: store.addFloat(row.name, value.floatValue, id); break;
    case OptionType::text: store.addString(row.name, value.textValue.c_str(), id); break;
    }
    if (locks)
        option->setReadOnly();
}

bool GameOptionManager::save()
{
    // Before load there is nothing to save, and writing would wipe the user's file.
    if (options.empty())
        return true;
    const std::string target = optionFileIn(loadFolder);
    pathTooLong = false;
    try {
        if (!keepUnreadFile(target))
            return false;
        return writeOptionFile(target, renderSavedOptions(), pathTooLong);
    } catch (const std::exception&) {
        util::Logger::getInstance().error("GameOptionManager::save - Out of memory while saving options.");
    }
    return false;
}

std::string GameOptionManager::renderSavedOptions() const
{
    tarnwick::editor::Parser parser(true, true);
    const OptionDefinition* table = getOptionDefinitions();
    for (int id = 0; id < OPTION_COUNT; ++id) {
        const OptionDefinition& row = table[id];
        const GameOption* option = byId[id];
        if (!isSavedOption(&row) || option == nullptr)
            continue;
        parser.getRootGroup().getSubGroup(row.category).setValue(row.name, savedText(*option));
    }
    std::ostringstream out;
    out << parser;
    return out.str();
}

bool GameOptionManager::saveOptionsInto(const std::string& folder, const std::vector<int>& ids)
{
    if (options.empty())
        return false;
    const std::string target = optionFileIn(folder);
    pathTooLong = false;
    try {
        std::string content;
        if (!readOptionFileForUpdate(target, content))
            return false;
        tarnwick::editor::Parser parser(false, false);
        parser.readBuffer(content.data(), content.size());
        for (const int id : ids) {
            const GameOption* option = getOption(id);
            if (option == nullptr)
                continue;
            const OptionDefinition& row = getOptionDefinitions()[id];
            parser.getRootGroup().getSubGroup(row.category).setValue(row.name, savedText(*option));
        }
        std::ostringstream out;
        out << parser;
        return writeOptionFile(target, out.str(), pathTooLong);
    } catch (const std::exception&) {
        util::Logger::getInstance().error("GameOptionManager::saveOptionsInto - Out of memory while saving options.");
    }
    return false;
}

GameOption* GameOptionManager::getOption(int id)
{
    if (id < 0 || id >= OPTION_COUNT)
        return nullptr;
    return byId[id];
}

GameOption* GameOptionManager::getOption(const std::string& name) { return getOption(findOptionId(name)); }

bool GameOptionManager::isLockedAgainstChange(int id)
{
    const GameOption* option = getOption(id);
    if (option == nullptr || !option->isReadOnly())
        return false;
    util::Logger::getInstance().warning(kReadOnlyWarning);
    return true;
}

void GameOptionManager::setBoolean(int id, bool value)
{
    if (!isLockedAgainstChange(id))
        store.setBoolean(id, value);
}

void GameOptionManager::setInt(int id, int value)
{
    if (!isLockedAgainstChange(id))
        store.setInt(id, value);
}

void GameOptionManager::setFloat(int id, float value)
{
    if (!isLockedAgainstChange(id))
        store.setFloat(id, value);
}

void GameOptionManager::setString(int id, const char* value)
{
    if (!isLockedAgainstChange(id))
        store.setString(id, value);
}

OptionType GameOptionManager::getType(int id) const
{
    return optionTypeOf(getOptionDefinition(id));
}

bool GameOptionManager::isCyclable(int id) const
{
    const OptionDefinition* row = getOptionDefinition(id);
    if (row == nullptr)
        return false;
    return row->step[0] != '-' || getType(id) == OptionType::boolean;
}

void GameOptionManager::cycleValue(int id)
{
    if (isLockedAgainstChange(id) || !isCyclable(id))
        return;
    const OptionDefinition& row = *getOptionDefinition(id);
    switch (getType(id)) {
    case OptionType::boolean:
        store.setBoolean(id, !store.getBoolean(id));
        break;
    case OptionType::integer: {
        // Summed in 64 bits: a value from a file may sit at the edge of the int range.
        const std::int64_t next =
            std::int64_t{store.getInt(id)} + util::parseDecimalInt(row.step);
        const int maximum = util::parseDecimalInt(row.maximum);
        store.setInt(id, maximum < next ? 0 : static_cast<int>(next));
        break;
    }
    case OptionType::floating: {
        const float next = lenientFloat(row.step) + store.getFloat(id);
        store.setFloat(id, lenientFloat(row.maximum) < next ? 0.0f : next);
        break;
    }
    case OptionType::text:
        break;
    }
}

void GameOptionManager::resetToDefault(int id)
{
    if (isLockedAgainstChange(id))
        return;
    const OptionDefinition* row = getOptionDefinition(id);
    if (row == nullptr || isNoValue(row->defaultValue))
        return;
    switch (getType(id)) {
    case OptionType::boolean: store.setBoolean(id, util::parseDecimalInt(row->defaultValue) != 0); break;
    case OptionType::integer: store.setInt(id, util::parseDecimalInt(row->defaultValue)); break;
    case OptionType::floating: store.setFloat(id, lenientFloat(row->defaultValue)); break;
    case OptionType::text: store.setString(id, row->defaultValue); break;
    }
}

int GameOptionManager::getDefaultInt(int id) const
{
    const OptionDefinition* row = getOptionDefinition(id);
    return row ? util::parseDecimalInt(row->defaultValue) : 0;
}

float GameOptionManager::getDefaultFloat(int id) const
{
    const OptionDefinition* row = getOptionDefinition(id);
    return row ? lenientFloat(row->defaultValue) : 0.0f;
}

bool GameOptionManager::hasFlagA(int id) const
{
    const OptionDefinition* row = getOptionDefinition(id);
    if (row == nullptr)
        return false;
    const char* code = row->typeCode;
    return code[0] != '\0' && (code[1] == 'a' || (code[1] != '\0' && code[2] == 'a'));
}

void GameOptionManager::applyValues(const OptionValueList& list)
{
    for (const OptionValueList::Entry& entry : list) {
        GameOption* option = getOption(entry.first);
        if (option == nullptr)
            continue;
        OptionValue::parse(option->getType(), entry.second).applyTo(*option);
    }
}

bool GameOptionManager::valuesMatch(const OptionValueList& list)
{
    for (const OptionValueList::Entry& entry : list) {
        const GameOption* option = getOption(entry.first);
        if (option == nullptr)
            return false;
        // An option without text matches the empty text.
        if (!OptionValue::parse(option->getType(), entry.second).matches(OptionValue::of(*option)))
            return false;
    }
    return true;
}

} // namespace game
