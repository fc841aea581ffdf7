// The headless window system: implements HeadlessWindowSystem.h.
#include "launcher/headless/HeadlessWindowSystem.h"

#include <algorithm>
#include <utility>

namespace tarnwick::launcher::headless {

bool HeadlessWindowSystem::prepareTopLevelWindow(int iconId, bool maximise, bool fixedStyle, int width, int height)
{
    // A second call keeps the first call's settings and still reports success.
    if (topLevel.created)
        return true;
    topLevel.created = true;
    topLevel.iconId = iconId;
    topLevel.maximised = maximise;
    topLevel.fixedStyle = fixedStyle;
    topLevel.clientWidth = width;
    topLevel.clientHeight = height;
    // Centres the outer window on the 1920 x 1080 desktop from half the client size and frame
    // terms: a 512 x 281 client gives x = 960 - 256 - 3 = 701 and y = 540 - 140 - (29 - 3) = 374.
    topLevel.x = desktopWidth / 2 - width / 2 - frameWidth / 2;
    topLevel.y = desktopHeight / 2 - height / 2 - (frameHeight - frameWidth / 2);
    return true;
}

void HeadlessWindowSystem::discardTopLevelWindow()
{
    // Assigning a default HeadlessTopLevelWindow clears every field, created included, so a later
    // prepareTopLevelWindow applies its arguments again; a window already shown is kept.
    if (topLevel.created && !topLevel.shown)
        topLevel = HeadlessTopLevelWindow{};
}

bool HeadlessWindowSystem::createTopLevelWindow(const std::string& caption)
{
    // Requires an earlier prepareTopLevelWindow; without one nothing is recorded and false is
    // returned.
    if (!topLevel.created)
        return false;
    topLevel.caption = caption;
    topLevel.shown = true;
    topLevel.hasFocus = true;
    return true;
}

std::unique_ptr<IDlgWindow> HeadlessWindowSystem::createDialog(int templateId, AnchorMode anchorMode,
                                                               IDlgHandler& handler)
{
    const DialogTemplate* dialogTemplate = findDialogTemplate(templateId);
    if (dialogTemplate == nullptr)
        return nullptr;
    // The dialog's constructor registers it and delivers msg::initDialog, so the handler has
    // already run once before this returns.
    return std::make_unique<HeadlessDialog>(*this, *dialogTemplate, anchorMode, handler);
}

void HeadlessWindowSystem::fitToDialog(int width, int height)
{
    const int outerWidth = width + frameWidth;
    const int outerHeight = height + frameHeight;
    // Centres the full outer size: a 512 x 281 client gives x = (1920 - 518) / 2 = 701 and y =
    // (1080 - 310) / 2 = 385.
    topLevel.x = (desktopWidth - outerWidth) / 2;
    topLevel.y = (desktopHeight - outerHeight) / 2;
    topLevel.clientWidth = width;
    topLevel.clientHeight = height;
    // Resizing the parent makes every child dialog anchor again; copy the list first, since a
    // handler may create or destroy dialogs.
    const std::vector<HeadlessDialog*> current = dialogs;
    for (HeadlessDialog* dialog : current) {
        // Skips dialogs that an earlier handler in this loop destroyed, whose pointers the copy
        // still holds.
        if (findDialog(dialog->handle()) != nullptr)
            dialog->deliver(msg::size, 0, 0);
    }
}

void HeadlessWindowSystem::showErrorMessage(const std::string& caption, const std::string& text)
{
    messageBoxes.push_back(HeadlessMessageBox{caption, text, false});
}

void HeadlessWindowSystem::showWarningMessage(const std::string& caption, const std::string& text)
{
    messageBoxes.push_back(HeadlessMessageBox{caption, text, true});
}

void HeadlessWindowSystem::showInformationMessage(const std::string& caption, const std::string& text)
{
    messageBoxes.push_back(HeadlessMessageBox{caption, text, false, true});
}

bool HeadlessWindowSystem::askYesNo(const std::string& caption, const std::string& text)
{
    // answeredYes records the scripted answer at the moment of the question, so a later
    // setQuestionAnswer leaves earlier records as they were.
    messageBoxes.push_back(HeadlessMessageBox{caption, text, false, false, true, questionAnswer});
    return questionAnswer;
}

int HeadlessWindowSystem::run()
{
    while (!quitPosted) {
        if (queue.empty()) {
            if (idleTasks.empty())
                break;
            // Swapping the list out means idle tasks registered by these tasks wait for the next
            // time the queue runs dry; a quit posted by one task does not stop the rest of this
            // batch.
            std::vector<std::function<void()>> tasks;
            tasks.swap(idleTasks);
            for (std::function<void()>& task : tasks) {
                if (task)
                    task();
            }
            continue;
        }
        std::function<void()> action = std::move(queue.front());
        queue.pop_front();
        if (action)
            action();
    }
    // -1 only when the queue and the idle tasks both ran out with no quit request.
    return quitPosted ? exitCode : -1;
}

void HeadlessWindowSystem::runWhenIdle(std::function<void()> task)
{
    idleTasks.push_back(std::move(task));
}

void HeadlessWindowSystem::postQuit(int code)
{
    if (quitPosted)
        return;
    quitPosted = true;
    exitCode = code;
}

void HeadlessWindowSystem::closeTopLevelWindow()
{
    postQuit(0);
}

void HeadlessWindowSystem::post(std::function<void()> action)
{
    queue.push_back(std::move(action));
}

HeadlessDialog* HeadlessWindowSystem::findDialog(DialogHandle handle)
{
    if (handle == nullptr)
        return nullptr;
    for (HeadlessDialog* dialog : dialogs) {
        if (dialog->handle() == handle)
            return dialog;
    }
    return nullptr;
}

HeadlessDialog* HeadlessWindowSystem::findDialogByTemplate(int templateId)
{
    // Searches from the back, so the newest of several dialogs on one template wins.
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
        if ((*it)->getTemplateId() == templateId)
            return *it;
    }
    return nullptr;
}

HeadlessDialog* HeadlessWindowSystem::getShownDialog()
{
    for (HeadlessDialog* dialog : dialogs) {
        if (dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

void HeadlessWindowSystem::setFocus(DialogHandle dialog, int id)
{
    const DialogHandle previousDialog = focusDialog;
    const int previousControl = focusControl;
    focusDialog = dialog;
    // A null dialog always stores control 0, and topLevel.hasFocus is true exactly when no dialog
    // holds the focus.
    focusControl = dialog != nullptr ? id : 0;
    topLevel.hasFocus = dialog == nullptr;
    // The new focus is stored before any notification, so the handlers below already see it; only
    // a combo box that loses the focus produces notifications.
    if (previousDialog == focusDialog && previousControl == focusControl)
        return;
    HeadlessDialog* left = findDialog(previousDialog);
    HeadlessControl* box = left != nullptr ? left->findControl(previousControl) : nullptr;
    if (box == nullptr || box->kind != ControlKind::comboBox)
        return;
    if (box->dropped) {
        box->dropped = false;
        left->deliver(msg::command, makeFirstParam(previousControl, notify::comboSelEndCancel), 0);
        left->deliver(msg::command, makeFirstParam(previousControl, notify::comboCloseUp), 0);
    }
    // A handler run by the notifications above may have destroyed the dialog; findDialog confirms
    // it is still registered before the kill-focus notification is delivered.
    if (findDialog(previousDialog) == left)
        left->deliver(msg::command, makeFirstParam(previousControl, notify::comboKillFocus), 0);
}

void HeadlessWindowSystem::registerDialog(HeadlessDialog* dialog)
{
    dialogs.push_back(dialog);
}

void HeadlessWindowSystem::unregisterDialog(HeadlessDialog* dialog)
{
    dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), dialog), dialogs.end());
    // Clearing the focus keeps getFocusDialog from naming a destroyed dialog; topLevel.hasFocus is
    // left unchanged.
    if (focusDialog == dialog->handle()) {
        focusDialog = nullptr;
        focusControl = 0;
    }
}

} // namespace tarnwick::launcher::headless
