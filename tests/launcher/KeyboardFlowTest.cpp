// The keyboard side of the launcher on the headless back end: which dialog is shown and which
// control holds the focus as the dialogs switch, and Enter and Esc as the dialog manager turns
// them into commands of the shown dialog, reaching the same handlers as the buttons.
#include "HeadlessBackend.h"
#include "LauncherTestSupport.h"

#include "launcher/LauncherApp.h"
#include "mods/ModManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace fs = std::filesystem;
using namespace tarnwick::launcher;
using namespace launchertest;

constexpr int launch = 102;
constexpr int advanced = 107;

const std::string languagesEn = "Locale\n{\n   menu_language = 0\n   speech_language = 0\n   subtitle_language = 0\n}\n";

class KeyboardFlowTest : public FlowTest {
protected:
    void SetUp() override
    {
        writeGameDirectory(dir.path(), languagesEn);
        startLauncher();
    }

    headless::HeadlessWindowSystem& windows() { return backend->getWindows(); }
    // The focus as (template id, control id); (0, 0) when no dialog control holds it.
    std::pair<int, int> focus()
    {
        headless::HeadlessDialog* dialog = windows().findDialog(windows().getFocusDialog());
        return dialog != nullptr ? std::make_pair(dialog->getTemplateId(), windows().getFocusControl())
                                 : std::make_pair(0, 0);
    }
    int shown()
    {
        headless::HeadlessDialog* dialog = windows().getShownDialog();
        return dialog != nullptr ? dialog->getTemplateId() : 0;
    }
};

TEST_F(KeyboardFlowTest, TheShownDialogHoldsTheFocusOnItsDefaultButtonAndAHiddenOneNever)
{
    EXPECT_EQ(shown(), launch);
    EXPECT_EQ(focus(), std::make_pair(launch, 1));

    ASSERT_TRUE(backend->click(launch, 1026)); // Advanced
    EXPECT_EQ(shown(), advanced);
    EXPECT_EQ(focus(), std::make_pair(advanced, 1)) << "the focus stayed behind on the hidden dialog";

    ASSERT_TRUE(backend->click(advanced, 1029)); // Cancel
    EXPECT_EQ(shown(), launch);
    EXPECT_EQ(focus(), std::make_pair(launch, 1));

    // Hiding the dialog that holds the focus hands it to the top-level window.
    backend->dialog(launch)->hide();
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(focus(), std::make_pair(0, 0));
    EXPECT_TRUE(windows().getTopLevelWindow().hasFocus);
}

TEST_F(KeyboardFlowTest, ADisabledDefaultButtonLeavesTheFocusToTheNextControlAndEnterToNothing)
{
    backend->control(advanced, 1)->enabled = false;
    ASSERT_TRUE(backend->click(launch, 1026));
    EXPECT_EQ(focus(), std::make_pair(advanced, 1029));

    // Enter on the focused Cancel button presses Cancel, not the disabled OK.
    ASSERT_TRUE(backend->selectComboText(advanced, 1021, "Low"));
    ASSERT_TRUE(backend->pressEnter());
    EXPECT_EQ(shown(), launch);
    EXPECT_EQ(optionInt("texture_detail_level"), 50);
}

TEST_F(KeyboardFlowTest, EscInTheAdvancedDialogIsItsCancelAndEnterItsOk)
{
    ASSERT_TRUE(backend->click(launch, 1026));
    const DialogHandle advancedHandle = backend->dialog(advanced)->handle();
    ASSERT_TRUE(backend->selectComboText(advanced, 1021, "Low"));
    ASSERT_TRUE(backend->click(advanced, 1024)); // full screen off
    ASSERT_TRUE(backend->pressEscape());
    EXPECT_EQ(shown(), launch);
    EXPECT_NE(windows().findDialog(advancedHandle), nullptr) << "Esc must not end the modeless dialog";
    EXPECT_EQ(optionInt("texture_detail_level"), 50) << "Esc applied the choices";
    EXPECT_FALSE(optionBool("windowed"));
    EXPECT_FALSE(windows().isQuitPosted());

    ASSERT_TRUE(backend->click(launch, 1026));
    ASSERT_TRUE(backend->selectComboText(advanced, 1021, "Low"));
    ASSERT_TRUE(backend->click(advanced, 1024));
    ASSERT_TRUE(backend->pressEnter()); // the focus is on OK
    EXPECT_EQ(shown(), launch);
    EXPECT_EQ(optionInt("texture_detail_level"), 0);
    EXPECT_TRUE(optionBool("windowed"));
    EXPECT_FALSE(windows().isQuitPosted());
}

TEST_F(KeyboardFlowTest, EscInTheLaunchDialogQuitsWithoutStartingAndEnterLaunches)
{
    ASSERT_TRUE(backend->pressEscape());
    EXPECT_TRUE(windows().isQuitPosted());
    EXPECT_TRUE(backend->getShell().getStarts().empty());
    EXPECT_TRUE(backend->dialog(launch)->isVisible()) << "Esc must not end the modeless dialog";

    headless::HeadlessBackend second;
    app.reset();
    resetProcessState();
    fs::current_path(dir.path());
    game::getModManager().reinitialize();
    app = std::make_unique<LauncherApp>(second.get());
    ASSERT_TRUE(second.click(launch, 1025)); // vertical sync on
    ASSERT_TRUE(second.pressEnter());
    EXPECT_TRUE(second.getWindows().isQuitPosted());
    ASSERT_EQ(second.getShell().getStarts().size(), 1u);
    EXPECT_EQ(second.getShell().getStarts()[0].file, "velmora.exe");
    EXPECT_TRUE(optionBool("render_use_vsync"));
    app.reset(); // before the back end it was built on
}

} // namespace
