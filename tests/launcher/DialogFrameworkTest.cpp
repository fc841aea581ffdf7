// The dialog framework: the headless controls' Win32 semantics and the shared control
// operations of the dialog handlers (combo boxes plain and localized, check boxes, captions).
#include "ControlContract.h"
#include "LauncherTestSupport.h"

#include "launcher/DlgHandlerImpl.h"
#include "launcher/headless/HeadlessControls.h"
#include "launcher/headless/HeadlessWindowSystem.h"
#include "mods/ModManager.h"
#include "options/GameOptionManager.h"

#include <gtest/gtest.h>

namespace {

using namespace tarnwick::launcher;
using Strings = std::vector<std::string>;

// A handler without bindings or captions, to reach the shared control operations alone.
class TestHandler : public DlgHandlerImpl {
public:
    // With empty binding and caption lists the base class has nothing of its own to fill or
    // localize, so each test drives the shared operations directly on the launch template's
    // controls.
    explicit TestHandler(IControlBackend& controls) : DlgHandlerImpl(controls, noBindings, noCaptions) {}
    // Being static, these lists exist before any TestHandler is built; a non-static member would
    // be constructed only after the DlgHandlerImpl base that is handed a reference to it.
    static inline const std::vector<ControlBinding> noBindings{};
    static inline const std::vector<int> noCaptions{};
    // Records every message id in arrival order and answers 0, so a test can compare the exact
    // sequence; the first entry is the initDialog sent when the fixture creates the dialog.
    std::intptr_t handleMessage(DialogHandle, std::uint32_t message, FirstParam, SecondParam) override
    {
        messages.push_back(message);
        return 0;
    }
    std::vector<std::uint32_t> messages;
};

// A launch-dialog template on the headless back end with a handler of its own, in a game
// directory whose GUI bank holds the texts below.
class DialogFrameworkTest : public ::testing::Test {
protected:
    DialogFrameworkTest()
    {
        launchertest::resetProcessState();
        launchertest::addDirectoryPackage();
        game::getModManager().reinitialize();
        launchertest::writeLocale(dir.path());
        // The keys are chosen in pairs: one text is a prefix of another, two keys share one text,
        // one key differs from another only in case, and the last pair tests prefixes beyond
        // ASCII.
        testsupport::writeFile("data/locale/en/gui.txt",
                               "launcher_launch = Play\nhigh = High\nhigh_quality = High Quality\nhigh_lower = high\n"
                               "low = Low\nlow_again = Low\nmedium = Medium\numlaut = \xC3\x84rger\n"
                               "umlaut_lower = \xC3\xA4rger now\n");
        // Options are loaded only after the locale and GUI files exist, and the dialog is created
        // last so its initDialog reaches a fully built handler.
        game::GameOptionManager::getInstance().load();
        dialog = windows.createDialog(launchDialogTemplateId, anchorBoth, handler);
        handle = static_cast<headless::HeadlessDialog*>(dialog.get())->handle();
    }
    // Members are destroyed after this body runs, so releasing the dialog here ends it while the
    // handler and window system it refers to still exist.
    ~DialogFrameworkTest() override
    {
        dialog.reset();
        launchertest::resetProcessState();
    }

    // Reads every entry by index, from 0 to comboGetCount, so the result keeps the list order of
    // the combo box.
    Strings entries(int id)
    {
        Strings texts;
        for (int i = 0; i < controls.comboGetCount(handle, id); ++i)
            texts.push_back(controls.comboGetText(handle, id, i));
        return texts;
    }
    // With no current entry this yields "", which the tests use to mean nothing is selected.
    std::string selection(int id) { return controls.comboGetText(handle, id, controls.comboGetCurrent(handle, id)); }

    // Declaration order is construction order: controls is built on windows and handler on
    // controls, so reordering these members would pass references to unconstructed objects.
    testsupport::ScratchDir dir;
    headless::HeadlessWindowSystem windows;
    headless::HeadlessControls controls{windows};
    TestHandler handler{controls};
    std::unique_ptr<IDlgWindow> dialog;
    DialogHandle handle = nullptr;
};

TEST_F(DialogFrameworkTest, HeadlessComboBoxesBehaveLikeWin32DropDownLists)
{
    controlcontract::checkComboBox(controls, handle);
    // Texts are read back as the UTF-8 bytes stored; letters beyond ASCII fold too.
    controls.comboAdd(handle, 1013, "\xC3\x84rger");
    EXPECT_EQ(entries(1013), (Strings{"\xC3\x84rger"}));
    // The search text differs in case from the stored entry yet finds index 0, so prefix search
    // ignores case for non-ASCII letters as well.
    EXPECT_EQ(controls.comboFindPrefix(handle, 1013, "\xC3\xA4R"), 0);
}

TEST_F(DialogFrameworkTest, IdsTheDialogLacksReachNoControl)
{
    controlcontract::checkAbsentControls(controls, handle);
    int stranger = 0;
    // A pointer that is no dialog handle reports ControlKind::none instead of failing.
    EXPECT_EQ(controls.getControlKind(&stranger, 1), ControlKind::none);
}

TEST_F(DialogFrameworkTest, LocalizedCombosAddEachTextOnceAndKeepTheirRawValues)
{
    handler.fillLocalizedCombo(handle, 1019, {"high_quality", "high", "low", "low_again", "missing_key", "medium"}, "");
    // "High" is not added after "High Quality" (a prefix of it); "Low" twice gives one entry;
    // a value without text is left out but keeps its place in rawValues.
    EXPECT_EQ(entries(1019), (Strings{"High Quality", "Low", "Medium"}));
    // Six values give six raw values, one for each value passed, including the one with no text
    // and the two not added.
    EXPECT_EQ(handler.getRawValues().size(), 6u);
    EXPECT_EQ(selection(1019), "") << "an empty selected text selects nothing";

    handler.fillLocalizedCombo(handle, 1019, {"high_quality", "high", "low", "low_again", "missing_key", "medium"},
                               "medium");
    EXPECT_EQ(entries(1019), (Strings{"High Quality", "Low", "Medium"})) << "a second fill adds nothing";
    // A second fill appends its six values to the same rawValues, giving 12.
    EXPECT_EQ(handler.getRawValues().size(), 12u);
    EXPECT_EQ(selection(1019), "Medium");
    // Item data indexes rawValues: "medium" was value 5 of the first fill, and the second fill,
    // adding no entry, leaves that index in place.
    EXPECT_EQ(controls.comboGetItemData(handle, 1019, 2), 5u) << "item data from the first fill";
    // The current entry's item data (5) is looked up in rawValues to return the raw value
    // "medium".
    EXPECT_EQ(handler.getComboValue(handle, 1019), "medium");

    handler.fillLocalizedCombo(handle, 1019, {}, "missing_key");
    handler.fillLocalizedCombo(handle, 1019, {}, "");
    EXPECT_EQ(selection(1019), "Medium") << "no match and no selected text keep the selection";
    controls.comboSetCurrent(handle, 1019, 1);
    // Entry 1 ("Low") carries item data 2, the first "low", not 3 ("low_again"), because the
    // duplicate text kept the earlier entry.
    EXPECT_EQ(handler.getComboValue(handle, 1019), "low") << "the raw value added first";

    // "High Quality" after "High" is added; so is an entry whose case differs only after the prefix.
    handler.fillLocalizedCombo(handle, 1013, {"high", "high_quality", "high_lower", "umlaut", "umlaut_lower"}, "umlaut_lower");
    // The entry for "high_lower" is missing: its text matches "High" apart from case, so it counts
    // as already present.
    EXPECT_EQ(entries(1013), (Strings{"High", "High Quality", "\xC3\x84rger", "\xC3\xA4rger now"}));
    // The selection is given as a raw value, "umlaut_lower", and its text becomes the current
    // entry.
    EXPECT_EQ(selection(1013), "\xC3\xA4rger now");
}

TEST_F(DialogFrameworkTest, PlainCombosAreRefilledAndReadByText)
{
    handler.fillCombo(handle, 1018, {"800x600", "1024x768"}, "1024X");
    // Unlike the localized combo, a plain fill replaces the whole list, and the selection "1024X"
    // matches as a case-insensitive prefix; the first match, "1024x768", wins over "1024x600".
    handler.fillCombo(handle, 1018, {"640x480", "1024x768", "1024x600"}, "1024X");
    EXPECT_EQ(entries(1018), (Strings{"640x480", "1024x768", "1024x600"}));
    EXPECT_EQ(selection(1018), "1024x768");
    // A plain combo reads back the entry's text itself.
    EXPECT_EQ(handler.getComboValue(handle, 1018), "1024x768");
    // "999x1" matches no entry, so the fill leaves no entry current.
    handler.fillCombo(handle, 1018, {"640x480"}, "999x1");
    EXPECT_EQ(handler.getComboValue(handle, 1018), "") << "no current entry";
    // Combo 1013 was never filled in this fixture, so there is no current entry to read.
    EXPECT_EQ(handler.getComboValue(handle, 1013), "");
}

TEST_F(DialogFrameworkTest, CheckBoxesSpeakTrueAndFalse)
{
    const struct {
        const char* value;
        const char* readBack;
    } cases[] = {{"true", "true"}, {"TRUE", "false"}, {"1", "false"}, {"", "false"}, {"false", "false"}};
    for (const auto& c : cases) {
        handler.setCheckBox(handle, 1025, c.value);
        EXPECT_EQ(handler.getCheckBox(handle, 1025), c.readBack) << c.value;
    }
    // The headless control is set to indeterminate directly, a state setCheckBox never produces,
    // and getCheckBox returns "" for it.
    windows.findDialog(handle)->findControl(1025)->check = CheckState::indeterminate;
    EXPECT_EQ(handler.getCheckBox(handle, 1025), "");
}

TEST_F(DialogFrameworkTest, CaptionsThatAreKnownKeysAreReplaced)
{
    // Control 1's caption is the key "launcher_launch", which the GUI bank maps to "Play".
    handler.localizeControl(handle, 1);
    EXPECT_EQ(controls.getControlText(handle, 1), "Play");
    // The second call looks up "Play" as a key, finds none and leaves the caption unchanged.
    handler.localizeControl(handle, 1);
    EXPECT_EQ(controls.getControlText(handle, 1), "Play") << "the text is no key any more";
    handler.localizeControl(handle, 2);
    // "launcher_cancel" is missing from this bank, so the key stays as the caption.
    EXPECT_EQ(controls.getControlText(handle, 2), "launcher_cancel");
    // The call must simply return when the id names no control.
    handler.localizeControl(handle, 1053); // no such control
}

TEST_F(DialogFrameworkTest, ShowAndHideDeliverTheShowWindowMessageOnChange)
{
    ASSERT_EQ(handler.messages, (std::vector<std::uint32_t>{msg::initDialog}));
    dialog->hide();
    dialog->show();
    dialog->show();
    dialog->hide();
    // The dialog starts hidden: the first hide changes nothing, the first show and the last hide
    // send one showWindow each, and the repeated show sends none, two in all.
    EXPECT_EQ(handler.messages, (std::vector<std::uint32_t>{msg::initDialog, msg::showWindow, msg::showWindow}));
    // The window object's handle and the headless dialog's handle are the same value.
    EXPECT_EQ(dialog->getHandle(), handle);
}

} // namespace
