// The launcher's window, assembled on any back end: implements LauncherWindow.h.
#include "launcher/LauncherWindow.h"

#include "launcher/AdvancedDialogHandler.h"
#include "launcher/DialogTemplates.h"
#include "launcher/GuiText.h"
#include "launcher/LaunchDialogHandler.h"
#include "options/OptionAccess.h"
#include "options/GameOptionManager.h"

namespace tarnwick::launcher {

namespace {

constexpr int requestedClientWidth = 410;
constexpr int requestedClientHeight = 345;

} // namespace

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
    caption = getGuiText("launcher_window_caption");
    launchHandler->getSettings().load();
    if (launchDialog) {
        backend.windows.fitToDialog(launchDialog->getWidth(), launchDialog->getHeight());
    }
    backend.windows.createTopLevelWindow(caption);
    if (launchDialog) {
        launchDialog->show();
        launchDialog->focusFirstControl();
    }
}

LauncherWindow::~LauncherWindow()
{
    advancedDialog.reset();
    advancedHandler.reset();
    launchDialog.reset();
    launchHandler.reset();
}

void LauncherWindow::showAdvancedDialog()
{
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
    if (launchDialog) {
        launchDialog->show();
        launchDialog->focusFirstControl();
    }
}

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

void LauncherWindow::restoreDefaults()
{
    // The languages stay: they are chosen in the launch dialog and passed to the game, and a
    // player who restores the graphics settings does not mean to lose the language they read.
    game::GameOptionManager::getInstance().restoreDefaults(
        {game::menuLanguageOptionId, game::speechLanguageOptionId, game::subtitleLanguageOptionId});
    if (launchDialog && launchDialog->getHandle() != nullptr)
        launchHandler->showRestoredOptions(launchDialog->getHandle());
    if (advancedDialog && advancedDialog->getHandle() != nullptr)
        advancedHandler->showRestoredOptions(advancedDialog->getHandle());
}

} // namespace tarnwick::launcher
