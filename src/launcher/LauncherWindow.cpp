// The launcher's window, assembled on any back end: implements LauncherWindow.h.
#include "launcher/LauncherWindow.h"

#include "launcher/AdvancedDialogHandler.h"
#include "launcher/DialogTemplates.h"
#include "launcher/GuiText.h"
#include "launcher/LaunchDialogHandler.h"
#include "options/OptionAccess.h"
#include "options/GameOptionManager.h"

#include <string>
#include <vector>

namespace tarnwick::launcher {

namespace {

// The top-level window is prepared with this client area. show() later refits the window to the
// launch dialog through fitToDialog.
constexpr int requestedClientWidth = 410;
constexpr int requestedClientHeight = 345;

// Gives every free option its default value. The languages stay: they are chosen in the launch
// dialog and passed to the game, and a player who restores the graphics settings does not mean
// to lose the language they read.
void applyDefaults()
{
    game::GameOptionManager::getInstance().restoreDefaults(
        {game::menuLanguageOptionId, game::speechLanguageOptionId, game::subtitleLanguageOptionId});
}

// The values of every option that is not read-only, taken so that they can be put back after
// the defaults were given to the options only to be shown.
class FreeOptionValues {
public:
    // Walks ids 0 to OPTION_COUNT - 1 and skips ids with no option and read-only options. For each
    // remaining option it records all four typed readings, so that putBack can use the one that
    // matches the option's type.
    static FreeOptionValues take()
    {
        FreeOptionValues values;
        game::GameOptionManager& options = game::GameOptionManager::getInstance();
        for (int id = 0; id < game::OPTION_COUNT; ++id) {
            const game::GameOption* option = options.getOption(id);
            if (option == nullptr || option->isReadOnly())
                continue;
            // A null string is stored as empty text, because a std::string cannot be built from
            // null.
            const char* text = option->getString();
            values.saved.push_back(
                {id, option->getInt(), option->getBoolean(), option->getFloat(), text != nullptr ? text : ""});
        }
        return values;
    }

    // Each option is restored from the reading saved for its current type. An id that has no
    // option any more is skipped.
    void putBack() const
    {
        game::GameOptionManager& options = game::GameOptionManager::getInstance();
        for (const Saved& value : saved) {
            game::GameOption* option = options.getOption(value.id);
            if (option == nullptr)
                continue;
            switch (option->getType()) {
            case game::OptionType::boolean:
                option->setBoolean(value.boolean);
                break;
            case game::OptionType::integer:
                option->setInt(value.integer);
                break;
            case game::OptionType::floating:
                option->setFloat(value.floating);
                break;
            case game::OptionType::text:
                option->setString(value.text.c_str());
                break;
            }
        }
    }

private:
    struct Saved {
        int id;
        int integer;
        bool boolean;
        float floating;
        std::string text;
    };
    std::vector<Saved> saved;
};

} // namespace

// The window is prepared before any dialog exists. Each handler is made and linked to this window
// before its dialog is created on it.
LauncherWindow::LauncherWindow(const LauncherBackend& backend) : backend(backend)
{
    backend.windows.prepareTopLevelWindow(launcherIconId, false, true, requestedClientWidth, requestedClientHeight);

    launchHandler = std::make_unique<LaunchDialogHandler>(backend.controls, backend.shell);
    launchHandler->setWindow(this);
    launchDialog = backend.windows.createDialog(launchDialogTemplateId, anchorBoth, *launchHandler);

    advancedHandler = std::make_unique<AdvancedDialogHandler>(backend.controls);
    advancedHandler->setWindow(this);
    advancedDialog = backend.windows.createDialog(advancedDialogTemplateId, anchorBoth, *advancedHandler);
}

void LauncherWindow::show()
{
    // The caption is stored because the message boxes below reuse it. Until show() runs it is the
    // empty text.
    caption = getGuiText("launcher_window_caption");
    // The settings are loaded before the dialog is shown, because the handler fills the dialog
    // when it is shown.
    launchHandler->getSettings().load();
    // The launch dialog may be absent. In that case the top-level window is still created and
    // captioned, but it is not fitted.
    if (launchDialog) {
        backend.windows.fitToDialog(launchDialog->getWidth(), launchDialog->getHeight());
    }
    backend.windows.createTopLevelWindow(caption);
    if (launchDialog) {
        launchDialog->show();
        launchDialog->focusFirstControl();
    }
}

// Each dialog was created on a reference to its handler, so the dialog is released first. This is
// the same order as reverse member order, but it is spelled out so that it does not depend on how
// the members are declared.
LauncherWindow::~LauncherWindow()
{
    advancedDialog.reset();
    advancedHandler.reset();
    launchDialog.reset();
    launchHandler.reset();
}

void LauncherWindow::showAdvancedDialog()
{
    // Only one of the two dialogs is shown at a time, so the other is hidden first.
    if (launchDialog)
        launchDialog->hide();
    if (advancedDialog) {
        advancedDialog->show();
        advancedDialog->focusFirstControl();
    }
}

void LauncherWindow::showLaunchDialog()
{
    if (advancedDialog)
        advancedDialog->hide();
    // The flag is set by restoreDefaults. The launch dialog is refilled only when the flag is set
    // and the dialog has a handle. The flag is cleared either way, so the refill happens at most
    // once after each restore.
    if (launchDialog && launchShowsStaleOptions && launchDialog->getHandle() != nullptr)
        launchHandler->showRestoredOptions(launchDialog->getHandle());
    launchShowsStaleOptions = false;
    if (launchDialog) {
        launchDialog->show();
        launchDialog->focusFirstControl();
    }
}

// These three calls pass the stored caption to the back end along with the text.
void LauncherWindow::showErrorMessage(const std::string& text)
{
    backend.windows.showErrorMessage(caption, text);
}

void LauncherWindow::showWarningMessage(const std::string& text)
{
    backend.windows.showWarningMessage(caption, text);
}

bool LauncherWindow::askYesNo(const std::string& text)
{
    return backend.windows.askYesNo(caption, text);
}

// The dialog shows the defaults, but the options do not keep them. The free values are saved, the
// defaults applied, the advanced dialog refilled from them, and then the saved values put back.
// The options end as they began while the dialog shows the defaults.
void LauncherWindow::showDefaults()
{
    const FreeOptionValues before = FreeOptionValues::take();
    applyDefaults();
    if (advancedDialog && advancedDialog->getHandle() != nullptr)
        advancedHandler->showRestoredOptions(advancedDialog->getHandle());
    before.putBack();
}

// The options change for good, but the launch dialog is left as it is. The flag makes the next
// showLaunchDialog refill it.
void LauncherWindow::restoreDefaults()
{
    applyDefaults();
    launchShowsStaleOptions = true;
}

} // namespace tarnwick::launcher
