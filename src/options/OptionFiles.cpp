// The option files and their precedence: implements OptionFiles.h.
#include "options/OptionFiles.h"

#include "filesystem/FilePackageManager.h"
#include "filesystem/TextFileLimit.h"
#include "options/UserFiles.h"
#include "parser/Parser.h"
#include "support/Logger.h"

#include <cstdio>

namespace game {

const char* const userOptionsFile = "config/options.txt";
const char* const defaultOptionsFile = "data/misc/default_game_options.txt";
const char* const lockedOptionsFile = "data/misc/locked_game_options.txt";
const char* const developerOptionsFile = "config/dev/dev_options.txt";

namespace {

enum class OptionFile { user, defaults, locked, developer };

// One option file: where it is, its place in the precedence (0 wins over every other) and
// whether a value taken from it locks the option.
struct OptionFileRow {
    OptionFile file;
    int precedence;
    bool locks;
};

// The option files in the order in which they are read.
constexpr OptionFileRow kOptionFiles[] = {
    {OptionFile::user, 2, false},
    {OptionFile::defaults, 3, false},
    {OptionFile::locked, 1, true},
    {OptionFile::developer, 0, false},
};
constexpr std::size_t kOptionFileCount = sizeof kOptionFiles / sizeof kOptionFiles[0];

std::string pathOf(OptionFile file)
{
    switch (file) {
    case OptionFile::user: return getUserFilePath(userOptionsFile);
    case OptionFile::defaults: return defaultOptionsFile;
    case OptionFile::locked: return lockedOptionsFile;
    case OptionFile::developer: return developerOptionsFile;
    }
    return std::string();
}

bool hasValue(const tarnwick::editor::ParserGroup& group, const char* name)
{
    // Reading marks the key as referenced, so an empty value is never reported as unused.
    return !group.getValue(name).empty();
}

// Marks the key as read, so that a value the option did not take is not reported as unused.
void markAsRead(const tarnwick::editor::ParserGroup& group, const char* name) { group.getValue(name); }

} // namespace

bool developerOptionsFileCounts()
{
    std::FILE* probe = std::fopen(developerOptionsFile, "rb");
    if (probe == nullptr)
        return false;
    std::fclose(probe);
    return true;
}

std::vector<std::string> optionFilesToRead()
{
    std::vector<std::string> paths;
    for (const OptionFileRow& row : kOptionFiles) {
        if (row.file != OptionFile::developer || developerOptionsFileCounts())
            paths.push_back(pathOf(row.file));
    }
    return paths;
}

OptionFileSet::OptionFileSet(bool reportUnusedKeys, bool withUserFile)
    : empty(std::make_unique<tarnwick::editor::Parser>(false, false))
{
    static_assert(kOptionFileCount == kFileCount, "one parser per option file");
    tarnwick::filesystem::FilePackageManager& packages = tarnwick::filesystem::FilePackageManager::getInstance();
    for (std::size_t i = 0; i < kFileCount; ++i) {
        files[i] = std::make_unique<tarnwick::editor::Parser>(reportUnusedKeys, false);
        const OptionFile file = kOptionFiles[i].file;
        // The developer file counts only when it exists on disk, outside the packages.
        if (file == OptionFile::developer && !developerOptionsFileCounts())
            continue;
        const std::string path = pathOf(file);
        tarnwick::filesystem::limitTextFileSize(packages.getFile(path), path) >> *files[i];
        if (file == OptionFile::developer)
            util::Logger::getInstance().info("Developer options file found, using it to override option values.");
    }
    if (!withUserFile) {
        for (std::size_t i = 0; i < kFileCount; ++i) {
            if (kOptionFiles[i].file == OptionFile::user)
                files[i].swap(empty);
        }
    }
}

OptionFileSet::~OptionFileSet() = default;

ChosenValue OptionFileSet::choose(const OptionDefinition& row) const
{
    // The files' groups of the option in the order of precedence.
    std::array<const tarnwick::editor::ParserGroup*, kFileCount> groups{};
    std::array<bool, kFileCount> locks{};
    for (std::size_t i = 0; i < kFileCount; ++i) {
        const std::size_t level = static_cast<std::size_t>(kOptionFiles[i].precedence);
        groups[level] = &files[i]->getRootGroup().getSubGroup(row.category);
        locks[level] = kOptionFiles[i].locks;
    }

    std::size_t chosen = 0;
    while (chosen < groups.size() && !hasValue(*groups[chosen], row.name))
        ++chosen;
    // The files below the winner name the option too, perhaps: their keys count as read.
    for (std::size_t lower = chosen + 1; lower < groups.size(); ++lower)
        markAsRead(*groups[lower], row.name);

    if (chosen < groups.size())
        return {&groups[chosen]->getValue(row.name), locks[chosen]};
    // Unnamed "Cheats" and "Reserved" options load the zero value of their type (the empty
    // text read leniently); every other unnamed option takes its table default.
    const std::string category = row.category;
    if (category == "Cheats" || category == "Reserved")
        return {&groups.back()->getValue(row.name), false};
    util::Logger::getInstance().debug("GameOptionManager::load - Property not found.");
    util::Logger::getInstance().debug(row.name);
    return {nullptr, false};
}

} // namespace game
