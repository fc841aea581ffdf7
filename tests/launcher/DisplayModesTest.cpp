// The resolution list offered by the launch dialog, and resolution texts turned back into the
// screen-size options.
#include "LauncherTestSupport.h"

#include "launcher/DisplayModes.h"
#include "launcher/headless/HeadlessControls.h"
#include "launcher/headless/HeadlessWindowSystem.h"
#include "options/GameOptionManager.h"

#include <gtest/gtest.h>

namespace {

using namespace tarnwick::launcher;
using Strings = std::vector<std::string>;

// Modes built with all three flags count as fully described; mode() uses this unless a test passes
// fewer flags.
constexpr std::uint32_t allFields =
    DisplayMode::bitsPerPixelField | DisplayMode::widthField | DisplayMode::heightField;

// fields tells which of width, height and bitsPerPixel are valid; a mode lacking the bitsPerPixel
// flag is left out, as the 1176x664 case shows.
DisplayMode mode(std::uint32_t width, std::uint32_t height, std::uint32_t depth, std::uint32_t fields = allFields)
{
    DisplayMode m;
    m.fields = fields;
    m.width = width;
    m.height = height;
    m.bitsPerPixel = depth;
    return m;
}

// Sorted by width only: equal widths keep the fixed list's own order (1280x960, 1280x1024,
// 1280x720, 1280x800), so the sort is stable.
const Strings fixedSorted = {"640x480",  "800x600",  "1024x768", "1280x960",  "1280x1024",
                             "1280x720", "1280x800", "1366x768", "1440x900",  "1600x1200",
                             "1680x1050", "1920x1080", "1920x1200", "2560x1600"};

TEST(DisplayModesTest, FormatsWidthXHeight)
{
    EXPECT_EQ(formatResolution(1024, 768), "1024x768");
    // Signed values are printed as they are, with no range check.
    EXPECT_EQ(formatResolution(-5, 0), "-5x0");
    EXPECT_EQ(resolutionWidth("1366x768"), 1366);
    EXPECT_EQ(resolutionWidth("-12x3"), -12);
    // resolutionWidth reads the leading integer; with none before the "x" it yields 0.
    EXPECT_EQ(resolutionWidth("x3"), 0);
}

TEST(DisplayModesTest, ListKeepsQualifyingModesOnceAndAddsTheFixedListSortedByWidth)
{
    const struct {
        const char* name;
        std::vector<DisplayMode> modes;
        Strings expected;
    } cases[] = {
        {"no modes", {}, fixedSorted},
        {"only a 16-bit mode", {mode(800, 600, 16)}, fixedSorted},
        {"modes of equal width keep the display's order before the fixed ones",
         {mode(1280, 1024, 32), mode(1280, 800, 32)},
         {"640x480", "800x600", "1024x768", "1280x1024", "1280x800", "1280x960", "1280x720", "1366x768",
          "1440x900", "1600x1200", "1680x1050", "1920x1080", "1920x1200", "2560x1600"}},
        {"filters, duplicates and the minimum sizes",
         {mode(1152, 864, 32), mode(1152, 864, 24), mode(1152, 864, 32), mode(639, 480, 32), mode(640, 479, 32),
          mode(1176, 664, 32, DisplayMode::widthField | DisplayMode::heightField), mode(1176, 665, 23),
          mode(640, 480, 24), mode(3840, 2160, 32)},
         {"640x480", "800x600", "1024x768", "1152x864", "1280x960", "1280x1024", "1280x720", "1280x800",
          "1366x768", "1440x900", "1600x1200", "1680x1050", "1920x1080", "1920x1200", "2560x1600", "3840x2160"}},
    };
    // In the last case 1152x864 appears once despite a repeat and a 24-bit copy, 639x480 and
    // 640x479 fall below the 640x480 minimum, the 23-bit and flagless modes are dropped, and
    // 3840x2160 lands after the fixed list by width.
    for (const auto& c : cases)
        EXPECT_EQ(getResolutionList(c.modes), c.expected) << c.name;
}

// A dialog with only its combo boxes, to read resolution entries from.
class NullHandler : public IDlgHandler {
public:
    // Answers 0 to every message; the combo boxes are driven through the controls directly.
    std::intptr_t handleMessage(DialogHandle, std::uint32_t, FirstParam, SecondParam) override { return 0; }
};

TEST(DisplayModesTest, TheCurrentEntryBecomesTheScreenSizeOnlyWhenItParses)
{
    testsupport::ScratchDir dir;
    launchertest::resetProcessState();
    // With no option files loaded the screen size is the 800x600 default.
    game::GameOptionManager::getInstance().load(); // no files: 800 x 600
    EXPECT_EQ(getCurrentResolution(), "800x600");

    headless::HeadlessWindowSystem windows;
    headless::HeadlessControls controls(windows);
    NullHandler handler;
    auto dialog = windows.createDialog(launchDialogTemplateId, anchorBoth, handler);
    const DialogHandle handle = static_cast<headless::HeadlessDialog*>(dialog.get())->handle();

    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"2560x1600", "2560x1600"}, {"1024x768", "1024x768"}, {"1280", "1024x768"},   {"x600", "1024x768"},
        {"640x", "1024x768"},       {"64 0x480", "1024x768"}, {"640x480x", "1024x768"}, {"3000000000x2", "1024x768"},
        {"-640x-480", "-640x-480"},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty combo holding only its one text, made current.
        controls.comboReset(handle, 1018);
        controls.comboAdd(handle, 1018, c.text);
        controls.comboSetCurrent(handle, 1018, 0);
        applyResolution(controls, handle, 1018);
        EXPECT_EQ(getCurrentResolution(), c.expected) << c.text;
    }
    // No current entry: nothing changes.
    controls.comboSetCurrent(handle, 1018, comboError);
    applyResolution(controls, handle, 1018);
    EXPECT_EQ(getCurrentResolution(), "-640x-480");
    // The dialog is released before the process state is reset, as in the fixture's destructor.
    dialog.reset();
    launchertest::resetProcessState();
}

} // namespace
