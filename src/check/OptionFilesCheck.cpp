// The option files as the option manager reads them in the current directory: names that are
// no option, options in another category's group, values that do not convert or lie above
// the option's maximum, keys outside any group; a player's file kept aside unread.
#include "check/Checks.h"

#include "check/Suggestion.h"

#include "filesystem/FileAccess.h"
#include "options/OptionDefinition.h"
#include "options/OptionFiles.h"
#include "options/UserFiles.h"
#include "parser/StringConversion.h"

#include <cstdlib>

namespace tarnwick::check {

namespace {

using editor::ParserGroup;

// The row's maximum as a number, when it has one and its own default does not exceed it (a
// few rows wrap from their default at once, and their maximum bounds nothing).
bool rowMaximum(const game::OptionDefinition& row, double& maximum)
{
    // Only integer and floating rows can have a maximum, and a maximum of "-" means none.
    const game::OptionType type = game::optionTypeOf(&row);
    if ((type != game::OptionType::integer && type != game::OptionType::floating) || std::string(row.maximum) == "-")
        return false;
    // strtod takes the number the text starts with, so "100" gives 100.
    maximum = std::strtod(row.maximum, nullptr);
    // Example: a default "360" with a maximum "359" gives 360 > 359, so no maximum is reported for
    // the row.
    if (std::string(row.defaultValue) != "-" && std::strtod(row.defaultValue, nullptr) > maximum)
        return false;
    return true;
}

// Reports at most one finding per value, because a text that fails to convert returns before the
// range test.
void checkValue(const CheckContext& context, const CheckedFile& file, const std::string& where,
                const game::OptionDefinition& row, const std::string& text)
{
    if (text.empty())
        return; // counts as absent: the next file down gives the value
    // Passing true lets a floating text such as "0.5f" count as valid here.
    if (!convertsForType(game::optionTypeOf(&row), text, true)) {
        context.findings->error(file.display, where, "bad-value",
                                "\"" + text + "\" is not " + typePhrase(game::optionTypeOf(&row)) + " for option " + row.name +
                                    ": the launcher reads whatever number the text starts with, or 0; write " +
                                    typePhrase(game::optionTypeOf(&row)));
        return;
    }
    double maximum = 0;
    // The text is known to convert at this point. Example: with a maximum of "100", the text "150"
    // gives 150 > 100 and a warning. "100" itself passes, because the test is strict.
    if (rowMaximum(row, maximum) && std::strtod(text.c_str(), nullptr) > maximum) {
        context.findings->warning(file.display, where, "out-of-range",
                                  text + " is above the maximum " + row.maximum + " of option " + row.name +
                                      ": the game may wrap it or refuse it; use a value up to " + row.maximum);
    }
}

// Every key of group and of its sub-groups (sub-groups are never read), down to the reported
// depth (deeper groups have their own finding).
void checkNested(const CheckContext& context, const CheckedFile& file, const ParserGroup& group,
                 const std::string& path, int depth = 1)
{
    // Each call handles the sub-groups one level down and then recurses. Recursion stops once
    // depth reaches maxReportedDepth, so keys below that level are not reported here.
    if (depth >= maxReportedDepth)
        return;
    for (int s = 0; s < group.getSubGroupCount(); ++s) {
        const ParserGroup& sub = group.getSubGroup(s);
        // The location names the whole chain of groups, from the category down to the sub-group.
        const std::string subPath = joinPath(path, std::string(group.getSubGroupName(s)));
        for (int k = 0; k < sub.getValueCount(); ++k) {
            context.findings->warning(file.display, joinPath(subPath, std::string(sub.getValueKey(k))), "unread-key",
                                      "options are read only from groups at the top level of the file; move the "
                                      "key into the group of its category");
        }
        // Goes one level deeper, carrying the path built so far.
        checkNested(context, file, sub, subPath, depth + 1);
    }
}

void checkOptionFile(const CheckContext& context, const std::string& path)
{
    // A file that is not found gives no finding here.
    const CheckedFile file = context.readVirtual(path);
    if (!file.found)
        return;
    const ParserGroup& root = file.root();
    // Keys in the root group itself lie outside every category.
    for (int k = 0; k < root.getValueCount(); ++k) {
        context.findings->warning(file.display, std::string(root.getValueKey(k)), "unread-key",
                                  "a key outside every group is never read: options belong in the group of "
                                  "their category; move it there");
    }
    // The name of each top-level group is taken as the category its keys are checked against.
    for (int g = 0; g < root.getSubGroupCount(); ++g) {
        const std::string category(root.getSubGroupName(g));
        const ParserGroup& group = root.getSubGroup(g);
        for (int k = 0; k < group.getValueCount(); ++k) {
            const std::string key(group.getValueKey(k));
            const std::string where = category + "/" + key;
            const int id = game::findOptionId(key);
            // A negative id means no option table row has this name.
            if (id < 0) {
                // When no near name is found, orFix falls back to the --list-options hint.
                context.findings->error(file.display, where, "unknown-option",
                                        "no option is called \"" + key + "\": the key is never read" +
                                            orFix(optionSuggestion(key), "velmora_check --list-options lists the options"));
                continue;
            }
            const game::OptionDefinition& row = *game::getOptionDefinition(id);
            // The category is compared exactly, letter case included, with the row's own category.
            if (category != row.category) {
                context.findings->error(file.display, where, "wrong-category",
                                        "option " + key + " belongs in group \"" + row.category +
                                            "\": here it is never read; move it there");
                // The value of a misplaced option is not checked, since it is never read.
                continue;
            }
            checkValue(context, file, where, row, group.getValue(key));
        }
        // Sub-groups are checked after the category's own values.
        checkNested(context, file, group, category);
    }
}

} // namespace

// The return after the switch covers values outside the four enumerators.
std::string typePhrase(game::OptionType type)
{
    switch (type) {
    case game::OptionType::boolean: return "a bool (0 or 1)";
    case game::OptionType::integer: return "an integer";
    case game::OptionType::floating: return "a number";
    case game::OptionType::text: return "a text";
    }
    return "a text";
}

// An empty nearest name gives an empty string. Otherwise the text starts with "; ", so it can be
// appended directly to a message.
std::string suggestion(const std::string& name, const std::vector<std::string>& known)
{
    const std::string nearest = nearestName(name, known);
    return nearest.empty() ? std::string() : "; did you mean \"" + nearest + "\"?";
}

// Example: with no suggestion, the fix "x" becomes "; x". Otherwise the suggestion is used alone.
std::string orFix(const std::string& suggestion, const std::string& fix)
{
    return suggestion.empty() ? "; " + fix : suggestion;
}

std::string optionSuggestion(const std::string& name)
{
    // Built once, on the first call, from the OPTION_COUNT rows of the option table, and reused
    // after that.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        const game::OptionDefinition* table = game::getOptionDefinitions();
        for (int id = 0; id < game::OPTION_COUNT; ++id)
            all.emplace_back(table[id].name);
        return all;
    }();
    return suggestion(name, names);
}

// The strict conversion is tried first. Only a floating type with allowFloatSuffix then drops one
// trailing "f" or "F" and retries, so "2.5F" is read as "2.5". The size check keeps a bare "f"
// from being retried as an empty text.
bool convertsForType(game::OptionType type, const std::string& text, bool allowFloatSuffix)
{
    if (game::OptionValue::converts(type, text))
        return true;
    return allowFloatSuffix && type == game::OptionType::floating && text.size() > 1 &&
           (text.back() == 'f' || text.back() == 'F') &&
           game::OptionValue::converts(type, text.substr(0, text.size() - 1));
}

void checkOptionFiles(const CheckContext& context)
{
    // Each file is checked on its own, in the order optionFilesToRead gives.
    for (const std::string& path : game::optionFilesToRead())
        checkOptionFile(context, path);
    // A player's file that the launcher could not read, kept aside by the save that followed.
    const std::string unread = game::getUnreadFilePath(game::getUserFilePath(game::userOptionsFile));
    // Only a path that exists and is not a folder counts. A folder of that name is ignored.
    if (filesystem::platform::pathExists(unread) && !filesystem::platform::isDirectory(unread))
        context.findings->warning(context.displayDiskPath(unread), "", "unread-option-file",
                                  "the launcher could not read the player's option file and kept it here before "
                                  "saving a new one: none of its values are used; take what you need from it, then "
                                  "delete it");
}

} // namespace tarnwick::check
