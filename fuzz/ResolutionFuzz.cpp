// Fuzz target: the resolution texts of the launch dialog. The input's first line is the text
// of the combo box's current entry; the rest gives display modes (16 bytes each). Checked: a
// text of the form width "x" height with two whole integers sets both screen options to them
// and any other text changes nothing; a formatted resolution reads back to its numbers; the
// list offered is unique, sorted by width and holds every fixed resolution.
#include "FuzzSupport.h"

#include "launcher/DisplayModes.h"
#include "options/GameOption.h"
#include "options/GameOptionManager.h"
#include "options/OptionAccess.h"
#include "parser/StringConversion.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using namespace tarnwick::launcher;
using game::screenHeightOptionId;
using game::screenWidthOptionId;

namespace {

// One combo box whose current entry holds a given text; everything else reaches nothing.
class OneCombo : public IControlBackend {
public:
    std::string text;
    ControlKind getControlKind(DialogHandle, int) override { return ControlKind::comboBox; }
    void comboReset(DialogHandle, int) override {}
    int comboAdd(DialogHandle, int, const std::string&) override { return 0; }
    int comboFindPrefix(DialogHandle, int, const std::string&) override { return 0; }
    int comboSelectPrefix(DialogHandle, int, const std::string&) override { return 0; }
    int comboGetCurrent(DialogHandle, int) override { return 0; }
    int comboSetCurrent(DialogHandle, int, int index) override { return index; }
    std::string comboGetText(DialogHandle, int, int index) override { return index == 0 ? text : std::string(); }
    std::uintptr_t comboGetItemData(DialogHandle, int, int) override { return 0; }
    bool comboSetItemData(DialogHandle, int, int, std::uintptr_t) override { return true; }
    int comboGetCount(DialogHandle, int) override { return 1; }
    void setCheckState(DialogHandle, int, CheckState) override {}
    CheckState getCheckState(DialogHandle, int) override { return CheckState{}; }
    std::string getControlText(DialogHandle, int) override { return {}; }
    void setControlText(DialogHandle, int, const std::string&) override {}
    void setFocus(DialogHandle, int) override {}
    int getFocusedControl(DialogHandle) override { return 0; }
    void setVisible(DialogHandle, int, bool) override {}
    bool isVisible(DialogHandle, int) override { return true; }
    void setEnabled(DialogHandle, int, bool) override {}
    bool isEnabled(DialogHandle, int) override { return true; }
    void setToolTip(DialogHandle, int, const std::string&) override {}
};

game::GameOption& option(int id)
{
    game::GameOption* found = game::GameOptionManager::getInstance().getOption(id);
    if (found == nullptr)
        __builtin_trap();
    return *found;
}

const char* const fixedTexts[] = {"640x480",  "800x600",  "1024x768", "1280x960",  "1280x1024",
                                  "1600x1200", "1280x720", "1280x800", "1366x768",  "1440x900",
                                  "1680x1050", "1920x1080", "1920x1200", "2560x1600"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool loaded = [] {
        // The option manager saves into the folder it loaded in when the process ends: a
        // scratch folder, never the folder the fuzzer was started in.
        fuzzsupport::enterScratchFolder("resolution");
        game::GameOptionManager::getInstance().load(); // no files: the table's defaults
        return true;
    }();
    (void)loaded;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t lineEnd = std::min(bytes.find('\n'), bytes.size());

    OneCombo combo;
    combo.text = bytes.substr(0, lineEnd);
    option(screenWidthOptionId).setInt(-7);
    option(screenHeightOptionId).setInt(-9);
    applyResolution(combo, DialogHandle{}, 1);
    int width = 0;
    int height = 0;
    const std::size_t x = combo.text.find('x');
    const std::string_view whole(combo.text);
    const bool wellFormed = x != std::string::npos && util::tryConvertFromString(whole.substr(0, x), width) &&
                            util::tryConvertFromString(whole.substr(x + 1), height);
    const int setWidth = option(screenWidthOptionId).getInt();
    const int setHeight = option(screenHeightOptionId).getInt();
    if (wellFormed ? (setWidth != width || setHeight != height) : (setWidth != -7 || setHeight != -9))
        __builtin_trap();

    // Formatting and reading back.
    const std::string formatted = formatResolution(setWidth, setHeight);
    if (resolutionWidth(formatted) != setWidth)
        __builtin_trap();
    combo.text = formatted;
    option(screenWidthOptionId).setInt(0);
    option(screenHeightOptionId).setInt(0);
    applyResolution(combo, DialogHandle{}, 1);
    if (getCurrentResolution() != formatted)
        __builtin_trap();
    (void)resolutionWidth(bytes.substr(0, lineEnd));

    // The list offered for the display modes of the rest of the input.
    std::vector<DisplayMode> modes;
    for (std::size_t at = lineEnd + 1; at + 16 <= size; at += 16) {
        DisplayMode mode;
        std::memcpy(&mode.fields, data + at, 4);
        std::memcpy(&mode.bitsPerPixel, data + at + 4, 4);
        std::memcpy(&mode.width, data + at + 8, 4);
        std::memcpy(&mode.height, data + at + 12, 4);
        modes.push_back(mode);
    }
    const std::vector<std::string> list = getResolutionList(modes);
    if (std::set<std::string>(list.begin(), list.end()).size() != list.size())
        __builtin_trap();
    for (std::size_t i = 1; i < list.size(); ++i) {
        if (resolutionWidth(list[i - 1]) > resolutionWidth(list[i]))
            __builtin_trap();
    }
    for (const char* text : fixedTexts) {
        if (std::find(list.begin(), list.end(), text) == list.end())
            __builtin_trap();
    }
    return 0;
}
