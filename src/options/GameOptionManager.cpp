// GameOptionManager: the options built from the definition table, the option files read with
// their precedence, the saved option file written safely, and the preset lists.
#include "options/GameOptionManager.h"

#include "filesystem/FileAccess.h"
#include "filesystem/FilePackageManager.h"
#include "filesystem/PathUtil.h"
#include "filesystem/TextFileLimit.h"
#include "options/FileReplace.h"
#include "options/Folders.h"
#include "options/GameConfigs.h"
#include "options/OptionFiles.h"
#include "options/UserFiles.h"
#include "parser/Parser.h"
#include "parser/StringConversion.h"
#include "support/Logger.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cfloat>
#include <chrono>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <random>
#include <sstream>

namespace game {

namespace {

const char* const kUserOptionsFile = userOptionsFile;
const char* const kDefaultOptionsFile = defaultOptionsFile;
const char* const kLockedOptionsFile = lockedOptionsFile;
const char* const kDeveloperOptionsFile = developerOptionsFile;
const char* const kReadOnlyWarning = "Cannot change a read-only option value.";

std::unique_ptr<GameOptionManager>& instanceHolder()
{
    // Created by the first getInstance, so destroyed at exit before the objects that existed
    // earlier; the value store is never destroyed at exit, so the final save can read it.
    static std::unique_ptr<GameOptionManager> holder;
    return holder;
}

GameOptionManager::FileReplacer currentReplacer = &replaceFile;

// The C library's atoi, without its undefined behaviour: values beyond the int range are
// clamped to it.
int lenientInt(const char* text)
{
    errno = 0;
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// The C library's strtod as it reads in the "C" locale, whatever locale the process has
// installed: option files always hold a '.', but strtod follows the C library's decimal point,
// which a program that installs a named global locale changes (to ',' for example).
double strtodClassic(const char* text)
{
    const char* point = std::localeconv()->decimal_point;
    if (point == nullptr || point[0] == '\0' || std::strcmp(point, ".") == 0)
        return std::strtod(text, nullptr);
    // In the "C" locale the number ends at the installed decimal point, and its '.' is the one
    // the installed locale spells differently.
    std::string copy(text);
    copy.resize(std::min(copy.size(), copy.find(point[0])));
    const std::size_t dot = copy.find('.');
    if (dot != std::string::npos)
        copy.replace(dot, 1, point);
    return std::strtod(copy.c_str(), nullptr);
}

// The C library's atof narrowed to float; values beyond the float range are clamped to it
// (the plain conversion would be undefined).
float lenientFloat(const char* text)
{
    const double value = strtodClassic(text);
    if (value > FLT_MAX)
        return FLT_MAX;
    if (value < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(value);
}

bool hasValue(const tarnwick::editor::ParserGroup& group, const char* name)
{
    // Reading marks the key as referenced, so an empty value is never reported as unused.
    return !group.getValue(name).empty();
}

bool isNoValue(const char* text) { return text[0] == '-' && text[1] == '\0'; }

// Temporary copies of the saved file are named "<file>.<16 hex digits>.tmp" beside it; one
// older than this many seconds was left behind by a launcher that stopped while saving.
constexpr int kTemporaryDigits = 16;
constexpr std::int64_t kStaleTemporarySeconds = 60;

std::string withLineEnds(const std::string& text, const char* lineEnd)
{
    if (lineEnd[0] == '\n' && lineEnd[1] == '\0')
        return text;
    std::string result;
    result.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n')
            result += lineEnd;
        else
            result += c;
    }
    return result;
}

// True when the file at path holds exactly bytes.
bool fileHolds(const std::string& path, const std::string& bytes)
{
    namespace platform = tarnwick::filesystem::platform;
    std::FILE* file = platform::openForReading(path);
    if (file == nullptr)
        return false;
    bool same = platform::measureFile(file) == static_cast<std::int64_t>(bytes.size());
    if (same && !bytes.empty()) {
        std::string current(bytes.size(), '\0');
        same = std::fread(&current[0], 1, current.size(), file) == current.size() && current == bytes;
    }
    std::fclose(file);
    return same;
}

// The folder part of path (with its separator) and the file name.
void splitPath(const std::string& path, std::string& folder, std::string& name)
{
    const size_t separator = path.find_last_of("/\\");
    folder = separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
    name = separator == std::string::npos ? path : path.substr(separator + 1);
}

// A name of the temporary-file pattern for the file named name.
bool isTemporaryName(const std::string& entry, const std::string& name)
{
    const std::string suffix = ".tmp";
    if (entry.size() != name.size() + 1 + kTemporaryDigits + suffix.size() ||
        entry.compare(0, name.size(), name) != 0 || entry[name.size()] != '.' ||
        entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string digits = entry.substr(name.size() + 1, kTemporaryDigits);
    return digits.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Removes temporary files of our naming pattern beside target that are older than a minute;
// younger ones may belong to a launcher that is saving right now.
void removeStaleTemporaries(const std::string& target)
{
    namespace platform = tarnwick::filesystem::platform;
    std::string folder, name;
    splitPath(target, folder, name);
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    for (const platform::DirEntry& entry : platform::findEntries(folder + name + ".*.tmp")) {
        if (entry.isDirectory || !isTemporaryName(entry.name, name))
            continue;
        const std::string path = folder + entry.name;
        std::int64_t modified = 0;
        std::FILE* file = platform::openForReading(path);
        if (file == nullptr)
            continue;
        const bool known = platform::fileModifyTime(file, modified);
        std::fclose(file);
        if (known && now - modified > kStaleTemporarySeconds)
            std::remove(path.c_str());
    }
}

// Creates a temporary file with a name of its own beside target; its path goes to path.
// Null when none could be created (for example when the folder does not exist).
std::FILE* createTemporaryFile(const std::string& target, std::string& path)
{
    static std::atomic<std::uint64_t> counter{0};
    std::uint64_t seed = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    seed ^= static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&seed));
    try {
        std::random_device device;
        seed ^= (static_cast<std::uint64_t>(device()) << 32) ^ device();
    } catch (const std::exception&) {
        // No system randomness: the clock and the address still vary between processes.
    }
    for (int attempt = 0; attempt < 32; ++attempt) {
        // splitmix64 of the seed and a per-process count: a new name for every attempt.
        std::uint64_t value = seed + (counter.fetch_add(1) + 1) * 0x9E3779B97F4A7C15ull;
        value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
        value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
        value ^= value >> 31;
        char digits[kTemporaryDigits + 1];
        std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(value));
        path = target + "." + digits + ".tmp";
        bool alreadyExists = false;
        if (std::FILE* file = createNewFile(path, alreadyExists))
            return file;
        if (!alreadyExists)
            break;
    }
    path.clear();
    return nullptr;
}

// The path of the player's option file in folder; an empty folder means the working directory.
std::string optionFileIn(const std::string& folder)
{
    return tarnwick::filesystem::joinPath(folder, getUserFilePath(kUserOptionsFile));
}

// Reads the four option files, in this order, through the packages. Each goes through the size
// limit of text files, so an oversized one reads as missing. The developer file counts only
// when it exists on disk, outside the packages.
void readOptionFiles(tarnwick::editor::Parser& user, tarnwick::editor::Parser& defaults,
                     tarnwick::editor::Parser& locked, tarnwick::editor::Parser& developer)
{
    tarnwick::filesystem::FilePackageManager& files = tarnwick::filesystem::FilePackageManager::getInstance();
    const auto openText = [&files](const std::string& path) {
        return tarnwick::filesystem::limitTextFileSize(files.getFile(path), path);
    };
    openText(getUserFilePath(kUserOptionsFile)) >> user;
    openText(kDefaultOptionsFile) >> defaults;
    openText(kLockedOptionsFile) >> locked;
    if (developerOptionsFileCounts()) {
        openText(kDeveloperOptionsFile) >> developer;
        util::Logger::getInstance().info("Developer options file found, using it to override option values.");
    }
}

// One option file in the order of precedence, and whether a value taken from it locks the option.
struct OptionSource {
    tarnwick::editor::Parser* file;
    bool locks;
};

// What the files give one option: the text of the file that wins (null when the option takes
// its table default), and whether that file locks it.
struct ChosenValue {
    const std::string* text;
    bool locks;
};

// Marks the key as read, so that a value the option did not take is not reported as unused.
void markAsRead(const tarnwick::editor::ParserGroup& group, const char* name) { group.getValue(name); }

ChosenValue chooseValue(const std::array<OptionSource, 4>& precedence, const OptionDefinition& row)
{
    std::array<const tarnwick::editor::ParserGroup*, 4> groups{};
    for (std::size_t level = 0; level < precedence.size(); ++level)
        groups[level] = &precedence[level].file->getRootGroup().getSubGroup(row.category);

    std::size_t chosen = 0;
    while (chosen < groups.size() && !hasValue(*groups[chosen], row.name))
        ++chosen;
    // The files below the winner name the option too, perhaps: their keys count as read.
    for (std::size_t lower = chosen + 1; lower < groups.size(); ++lower)
        markAsRead(*groups[lower], row.name);

    if (chosen < groups.size())
        return {&groups[chosen]->getValue(row.name), precedence[chosen].locks};
    // Unnamed "Cheats" and "Reserved" options load the zero value of their type (the empty
    // text read leniently); every other unnamed option takes its table default.
    const std::string category = row.category;
    if (category == "Cheats" || category == "Reserved")
        return {&groups.back()->getValue(row.name), false};
    util::Logger::getInstance().debug("GameOptionManager::load - Property not found.");
    util::Logger::getInstance().debug(row.name);
    return {nullptr, false};
}

// The text an option is saved with.
std::string savedText(const GameOption& option)
{
    return OptionValue::of(option).format();
}

// Writes content (with '\n' line ends) to target with the platform's line ends, through a
// temporary file of its own that then replaces target in one step. A missing folder of target
// is made first (one level). A target that already holds those bytes is left alone. False
// (target as it was) when it could not be written.
bool writeOptionFile(const std::string& target, const std::string& content)
{
    // A missing "config" folder is made (one level), so that the player's choices are kept.
    if (!makeParentFolder(target))
        util::Logger::getInstance().warning("GameOptionManager::save - Could not make the folder of the option file.");
    const std::string bytes = withLineEnds(content, textLineEnd());
    // Nothing changed: the file stays as it is, with no write and no replacement.
    if (fileHolds(target, bytes))
        return true;
    removeStaleTemporaries(target);
    // A fresh temporary file of our own, so that launchers saving at the same time never
    // write into one file. A missing folder means nothing is written.
    std::string temporary;
    std::FILE* file = createTemporaryFile(target, temporary);
    if (file == nullptr)
        return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    written = std::fflush(file) == 0 && written;
    written = written && flushFileToDisk(file);
    written = std::fclose(file) == 0 && written;
    if (written && currentReplacer(temporary, target))
        return true;
    std::remove(temporary.c_str());
    util::Logger::getInstance().warning(
        "GameOptionManager::save - Could not write the option file, the previous one is kept.");
    util::Logger::getInstance().debug(target);
    return false;
}

// The bytes of the option file at path for an update of some of its values: a missing file
// gives the empty text (true). A file that exists but cannot be read whole, or is larger than
// the text-file limit, gives false with an error line: it is not ours to overwrite.
bool readOptionFileForUpdate(const std::string& path, std::string& content)
{
    namespace platform = tarnwick::filesystem::platform;
    content.clear();
    if (!platform::pathExists(path))
        return true;
    std::FILE* file = platform::openForReading(path);
    const std::int64_t size = file ? platform::measureFile(file) : -1;
    bool read = size >= 0 && size <= tarnwick::filesystem::maxTextFileSize;
    if (read) {
        content.resize(static_cast<std::size_t>(size));
        read = content.empty() || std::fread(&content[0], 1, content.size(), file) == content.size();
    }
    if (file != nullptr)
        std::fclose(file);
    if (!read) {
        content.clear();
        util::Logger::getInstance().error(
            "GameOptionManager::saveOptionsInto - The option file cannot be read, it is left as it is: " + path);
    }
    return read;
}

} // namespace

GameOptionManager& GameOptionManager::getInstance()
{
    std::unique_ptr<GameOptionManager>& holder = instanceHolder();
    if (!holder)
        holder.reset(new GameOptionManager());
    return *holder;
}

void GameOptionManager::destroyInstance() { instanceHolder().reset(); }

void GameOptionManager::discardInstance()
{
    std::unique_ptr<GameOptionManager>& holder = instanceHolder();
    if (!holder)
        return;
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
        using tarnwick::editor::Parser;
        Parser user(true, false);
        Parser defaults(true, false);
        Parser locked(true, false);
        Parser developer(true, false);
        readOptionFiles(user, defaults, locked, developer);

        // The files in their order of precedence: the first that names an option gives its
        // value, and a value from the locked file makes the option read-only.
        const std::array<OptionSource, 4> precedence{{
            {&developer, false},
            {&locked, true},
            {&user, false},
            {&defaults, false},
        }};
        const OptionDefinition* table = getOptionDefinitions();
        options.reserve(OPTION_COUNT);
        for (int id = 0; id < OPTION_COUNT; ++id) {
            const ChosenValue value = chooseValue(precedence, table[id]);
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
        using tarnwick::editor::Parser;
        // Only some keys are asked for: the rest of these files was reported when they loaded.
        Parser user(false, false);
        Parser defaults(false, false);
        Parser locked(false, false);
        Parser developer(false, false);
        readOptionFiles(user, defaults, locked, developer);
        Parser withoutUserFile(false, false);
        const std::array<OptionSource, 4> precedence{{
            {&developer, false},
            {&locked, true},
            {&withoutUserFile, false},
            {&defaults, false},
        }};
        const OptionDefinition* table = getOptionDefinitions();
        for (int id = 0; id < OPTION_COUNT; ++id) {
            const GameOption* option = byId[id];
            if (option == nullptr || option->isReadOnly() || std::find(kept.begin(), kept.end(), id) != kept.end())
                continue;
            const OptionDefinition& row = table[id];
            const ChosenValue value = chooseValue(precedence, row);
            const char* text = value.text ? value.text->c_str() : nullptr;
            switch (row.typeCode[0]) {
            case 'b':
                store.setBoolean(id, text ? lenientInt(text) == 1 : util::parseDecimalInt(row.defaultValue) == 1);
                break;
            case 'i':
                store.setInt(id, text ? lenientInt(text) : util::parseDecimalInt(row.defaultValue));
                break;
            case 'f':
                store.setFloat(id, lenientFloat(text ? text : row.defaultValue));
                break;
            default: {
                const char* chosen = text ? text : row.defaultValue;
                store.setString(id, isNoValue(chosen) ? "" : chosen);
                break;
            }
            }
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
    const char* text = fileText ? fileText->c_str() : nullptr;
    switch (typeLetter) {
    case 'b':
        store.addBoolean(row.name, text ? lenientInt(text) == 1 : util::parseDecimalInt(row.defaultValue) == 1, id);
        break;
    case 'i':
        store.addInt(row.name, text ? lenientInt(text) : util::parseDecimalInt(row.defaultValue), id);
        break;
    case 'f':
        store.addFloat(row.name, lenientFloat(text ? text : row.defaultValue), id);
        break;
    default: {
        const char* chosen = text ? text : row.defaultValue;
        store.addString(row.name, isNoValue(chosen) ? "" : chosen, id);
        break;
    }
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
    try {
        if (!keepUnreadFile(target))
            return false;
        return writeOptionFile(target, renderSavedOptions());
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
        return writeOptionFile(target, out.str());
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
