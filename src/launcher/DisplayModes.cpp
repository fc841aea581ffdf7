// Screen resolutions for the launch dialog: implements DisplayModes.h.
#include "launcher/DisplayModes.h"

#include "parser/StringConversion.h"

#include <algorithm>
#include <charconv>

namespace tarnwick::launcher {

namespace {

// Resolutions offered whether or not the display reports them, in the order they are added.
const char* const fixedResolutions[] = {
    "640x480",  "800x600",  "1024x768", "1280x960",  "1280x1024", "1600x1200", "1280x720",
    "1280x800", "1366x768", "1440x900", "1680x1050", "1920x1080", "1920x1200", "2560x1600",
};

// A linear search keeps the first occurrence and its position. Two modes that differ only in
// depth, for example 1024x768 at 24 and at 32 bits, add one entry.
void appendUnique(std::vector<std::string>& list, const std::string& text)
{
    if (std::find(list.begin(), list.end(), text) == list.end())
        list.push_back(text);
}

} // namespace

std::string formatResolution(int width, int height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

// For example, "1280x720" scans four digits and gives 1280, and "-5x3" gives -5. "x480" scans
// nothing, so from_chars fails on the empty range and width stays 0.
int resolutionWidth(const std::string& text)
{
    std::size_t end = 0;
    if (end < text.size() && text[end] == '-')
        ++end;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    int width = 0;
    std::from_chars(text.data(), text.data() + end, width);
    return width;
}

std::vector<std::string> getResolutionList(const std::vector<DisplayMode>& modes)
{
    constexpr std::uint32_t neededFields =
        DisplayMode::bitsPerPixelField | DisplayMode::widthField | DisplayMode::heightField;
    std::vector<std::string> list;
    for (const DisplayMode& mode : modes) {
        // A 1024x768 mode at 16 bits, or one without the depth flag, is skipped here. The fixed
        // list below may still add the same text.
        if (mode.width >= 640 && mode.height >= 480 && (mode.fields & neededFields) == neededFields &&
            mode.bitsPerPixel >= 24) {
            appendUnique(list, formatResolution(static_cast<int>(mode.width), static_cast<int>(mode.height)));
        }
    }
    for (const char* text : fixedResolutions)
        appendUnique(list, text);
    // stable_sort keeps insertion order among equal widths. So 1280x960, 1280x1024, 1280x720 and
    // 1280x800 stay in the order they were added, not by height.
    std::stable_sort(list.begin(), list.end(), [](const std::string& a, const std::string& b) {
        return resolutionWidth(a) < resolutionWidth(b);
    });
    return list;
}

std::string getCurrentResolution()
{
    return formatResolution(game::getOptionInt(game::screenWidthOptionId), game::getOptionInt(game::screenHeightOptionId));
}

void applyResolution(IControlBackend& controls, DialogHandle dialog, int comboId)
{
    const int current = controls.comboGetCurrent(dialog, comboId);
    const std::string text = controls.comboGetText(dialog, comboId, current);
    // The text is split at its first 'x'. An empty text (no current entry) or a text without an
    // 'x' returns early and leaves both options as they were.
    const std::size_t separator = text.find('x');
    if (separator == std::string::npos)
        return;
    int width = 0;
    int height = 0;
    const std::string_view whole(text);
    if (!util::tryConvertFromString(whole.substr(0, separator), width) ||
        !util::tryConvertFromString(whole.substr(separator + 1), height))
        return;
    // Both options are written only after both halves have parsed. A text like "1024xabc"
    // therefore changes neither option.
    game::setOptionInt(game::screenWidthOptionId, width);
    game::setOptionInt(game::screenHeightOptionId, height);
}

bool isResolutionLocked()
{
    // Both options must be read-only. When only one of them is, the list stays enabled.
    return game::isOptionReadOnly(game::screenWidthOptionId) && game::isOptionReadOnly(game::screenHeightOptionId);
}

} // namespace tarnwick::launcher
