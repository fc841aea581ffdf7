// The option reference: implements OptionReference.h. Depends only on the table and the type
// rules, so the build can also compile it into a host tool that writes the modding guide.
#include "options/OptionReference.h"

#include "options/OptionDefinition.h"
#include "options/OptionType.h"

#include <string_view>

namespace game {

namespace {

bool isNoValue(const char* text)
{
    return std::string_view(text) == "-";
}

// A table cell: "|" would end the cell early.
std::string cell(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c == '|')
            out += "\\|";
        else
            out += c;
    }
    return out;
}

} // namespace

std::string optionReference()
{
    std::string text = "| Option | Group | Type | Default | Saved | Range |\n|---|---|---|---|---|---|\n";
    const OptionDefinition* table = getOptionDefinitions();
    for (int id = 0; id < OPTION_COUNT; ++id) {
        const OptionDefinition& row = table[id];
        std::string range;
        if (!isNoValue(row.maximum)) {
            range = std::string("up to ") + row.maximum;
            if (!isNoValue(row.step))
                range += std::string(", step ") + row.step;
        }
        text += "| " + cell(row.name) + " | " + cell(row.category) + " | " + optionTypeName(optionTypeOf(&row)) +
                " | " + (isNoValue(row.defaultValue) ? std::string() : cell(row.defaultValue)) + " | " +
                (isSavedOption(&row) ? "yes" : "no") + " | " + cell(range) + " |\n";
    }
    return text;
}

} // namespace game
