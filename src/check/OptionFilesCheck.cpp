// The option files as the option manager reads them in the current directory: names that are
// no option, options in another category's group, values that do not convert or lie above
// the option's maximum, keys outside any group; a player's file kept aside unread.
#include "check/Checks.h"

#include "check/OptionText.h"
#include "filesystem/FileAccess.h"
#include "options/OptionDefinition.h"
#include "options/UserFiles.h"
#include "parser/StringConversion.h"

#include <cstdio>
#include <cstdlib>

namespace tarnwick::check {

namespace {

using editor::ParserGroup;

// The row's maximum as a number, when it has one and its own default does not exceed it (a
// few rows wrap from their default at once, and their maximum bounds nothing).
bool rowMaximum(const game::OptionDefinition& row, double& maximum)
{
    const int type = optionType(row);
    if ((type != 2 && type != 3) || std::string(row.maximum) == "-")
        return false;
    maximum = std::strtod(row.maximum, nullptr);
    if (std::string(row.defaultValue) != "-" && std::strtod(row.defaultValue, nullptr) > maximum)
        return false;
    return true;
}

void checkValue(const CheckContext& context, const CheckedFile& file, const std::string& where,
                const game::OptionDefinition& row, const std::string& text)
{
    if (text.empty())
        return; // counts as absent: the next file down gives the value
    if (!convertsForOption(row, text, true)) {
        context.findings->error(file.display, where, "bad-value",
                                "\"" + text + "\" is not " + optionTypeName(row) + " for option " + row.name +
                                    ": the launcher reads whatever number the text starts with, or 0");
        return;
    }
    double maximum = 0;
    if (rowMaximum(row, maximum) && std::strtod(text.c_str(), nullptr) > maximum) {
        context.findings->warning(file.display, where, "out-of-range",
                                  text + " is above the maximum " + row.maximum + " of option " + row.name);
    }
}

// Every key of group and of its sub-groups (sub-groups are never read).
void checkNested(const CheckContext& context, const CheckedFile& file, const ParserGroup& group,
                 const std::string& path)
{
    for (int s = 0; s < group.getSubGroupCount(); ++s) {
        const ParserGroup& sub = group.getSubGroup(s);
        const std::string subPath = joinPath(path, std::string(group.getSubGroupName(s)));
        for (int k = 0; k < sub.getValueCount(); ++k) {
            context.findings->warning(file.display, joinPath(subPath, std::string(sub.getValueKey(k))), "unread-key",
                                      "options are read only from groups at the top level of the file");
        }
        checkNested(context, file, sub, subPath);
    }
}

void checkOptionFile(const CheckContext& context, const std::string& path)
{
    const CheckedFile file = context.readVirtual(path);
    if (!file.found)
        return;
    const ParserGroup& root = file.root();
    for (int k = 0; k < root.getValueCount(); ++k) {
        context.findings->warning(file.display, std::string(root.getValueKey(k)), "unread-key",
                                  "a key outside every group is never read: options belong in the group of "
                                  "their category");
    }
    for (int g = 0; g < root.getSubGroupCount(); ++g) {
        const std::string category(root.getSubGroupName(g));
        const ParserGroup& group = root.getSubGroup(g);
        for (int k = 0; k < group.getValueCount(); ++k) {
            const std::string key(group.getValueKey(k));
            const std::string where = category + "/" + key;
            const int id = game::findOptionId(key);
            if (id < 0) {
                context.findings->error(file.display, where, "unknown-option",
                                        "no option is called \"" + key + "\": the key is never read");
                continue;
            }
            const game::OptionDefinition& row = *game::getOptionDefinition(id);
            if (category != row.category) {
                context.findings->error(file.display, where, "wrong-category",
                                        "option " + key + " belongs in group \"" + row.category +
                                            "\": here it is never read");
                continue;
            }
            checkValue(context, file, where, row, group.getValue(key));
        }
        checkNested(context, file, group, category);
    }
}

} // namespace

void checkOptionFiles(const CheckContext& context)
{
    checkOptionFile(context, game::getUserFilePath("config/options.txt"));
    // A player's file that the launcher could not read, kept aside by the save that followed.
    const std::string unread = game::getUnreadFilePath(game::getUserFilePath("config/options.txt"));
    if (filesystem::platform::pathExists(unread) && !filesystem::platform::isDirectory(unread))
        context.findings->warning(context.displayDiskPath(unread), "", "unread-option-file",
                                  "the launcher could not read the player's option file and kept it here before "
                                  "saving a new one: none of its values are used");
    checkOptionFile(context, "data/misc/default_game_options.txt");
    checkOptionFile(context, "data/misc/locked_game_options.txt");
    // The developer file counts only when it exists on disk, as for the option manager.
    if (std::FILE* probe = std::fopen("config/dev/dev_options.txt", "rb")) {
        std::fclose(probe);
        checkOptionFile(context, "config/dev/dev_options.txt");
    }
}

} // namespace tarnwick::check
