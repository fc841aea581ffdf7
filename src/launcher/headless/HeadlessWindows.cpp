// The headless back end of the window and control seams: implements HeadlessWindows.h.
#include "launcher/headless/HeadlessWindows.h"

#include "launcher/headless/TextMatch.h"

#include <algorithm>
#include <utility>

namespace tarnwick::launcher::headless {

namespace {

// Horizontal dialog units are scaled by baseUnitX / 4 and vertical ones by baseUnitY / 8 with
// integer division: 293 x 161 units give 293 * 7 / 4 = 512 by 161 * 14 / 8 = 281 pixels.
constexpr int baseUnitX = 7;
constexpr int baseUnitY = 14;

} // namespace

// ---------------------------------------------------------------------------------------------
// HeadlessDialog

HeadlessDialog::HeadlessDialog(HeadlessWindowSystem& owner, const DialogTemplate& dialogTemplate,
                               AnchorMode anchorMode, IDlgHandler& handler)
    : owner(owner), handler(handler), templateId(dialogTemplate.id), anchorMode(anchorMode),
      cancelButtonId(dialogTemplate.cancelButtonId), width(dialogTemplate.width * baseUnitX / 4), height(dialogTemplate.height * baseUnitY / 8)
{
    // Only id, kind, text, visibility and enabled state come from each row; every other control
    // field keeps its default, and table order becomes the search order of findControl and
    // focusFirstControl.
    for (const ControlTemplate& row : dialogTemplate.controls) {
        HeadlessControl control;
        control.id = row.id;
        control.kind = row.kind;
        control.text = row.text;
        control.visible = row.visible;
        control.enabled = row.enabled;
        controls.push_back(std::move(control));
    }
    // Registering first lets the msg::initDialog handler reach this dialog and its controls
    // through findDialog and the control operations.
    owner.registerDialog(this);
    deliver(msg::initDialog, 0, 0);
}

HeadlessDialog::~HeadlessDialog()
{
    owner.unregisterDialog(this);
}

void HeadlessDialog::show()
{
    if (visible)
        return;
    visible = true;
    deliver(msg::showWindow, 1, 0);
}

void HeadlessDialog::hide()
{
    if (!visible)
        return;
    visible = false;
    deliver(msg::showWindow, 0, 0);
    // The showWindow message is delivered while the old focus still stands; afterwards the focus
    // moves to the top-level window, which also sends any combo box notifications from setFocus.
    if (owner.getFocusDialog() == handle())
        owner.setFocus(nullptr, 0);
}

void HeadlessDialog::focusFirstControl()
{
    if (!visible)
        return;
    // Two passes in table order: the first accepts only a focusable default push button, the
    // second the first focusable control of the four listed kinds, so controls of other kinds
    // never receive the focus here.
    const auto canFocus = [](const HeadlessControl& control) {
        return control.visible && control.enabled &&
               (control.kind == ControlKind::defaultPushButton || control.kind == ControlKind::pushButton ||
                control.kind == ControlKind::autoCheckBox || control.kind == ControlKind::comboBox);
    };
    for (const HeadlessControl& control : controls) {
        if (control.kind == ControlKind::defaultPushButton && canFocus(control)) {
            owner.setFocus(handle(), control.id);
            return;
        }
    }
    for (const HeadlessControl& control : controls) {
        if (canFocus(control)) {
            owner.setFocus(handle(), control.id);
            return;
        }
    }
}

void HeadlessDialog::deliver(std::uint32_t message, FirstParam first, SecondParam second)
{
    // Set before the handler runs, so getHandle is non-null from the first message on.
    if (message == msg::initDialog)
        recordHandle = handle();
    if (message == msg::command && loWord(first) == cmd::cancel && cancelButtonId != cmd::cancel &&
        findControl(cmd::cancel) == nullptr) {
        // Esc in a dialog whose Cancel button has another id: a click on that button instead.
        const HeadlessControl* button = findControl(cancelButtonId);
        if (button != nullptr && button->enabled)
            deliver(msg::command, makeFirstParam(cancelButtonId, notify::buttonClicked), 0);
        return;
    }
    if (message == msg::size)
        anchor();
    handler.handleMessage(handle(), message, first, second);
}

void HeadlessDialog::anchor()
{
    const HeadlessTopLevelWindow& parent = owner.getTopLevelWindow();
    if (anchorMode == anchorWidth || anchorMode == anchorBoth)
        width = parent.clientWidth;
    if (anchorMode == anchorHeight || anchorMode == anchorBoth)
        height = parent.clientHeight;
}

HeadlessControl* HeadlessDialog::findControl(int id)
{
    for (HeadlessControl& control : controls) {
        if (control.id == id)
            return &control;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// HeadlessWindowSystem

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
    // With a 512 x 281 client: x = 960 - 256 - 3 = 701 and y = 540 - 140 - (29 - 3) = 374.
    topLevel.x = desktopWidth / 2 - width / 2 - frameWidth / 2;
    topLevel.y = desktopHeight / 2 - height / 2 - (frameHeight - frameWidth / 2);
    return true;
}

void HeadlessWindowSystem::discardTopLevelWindow()
{
    // Resetting clears every field, created included, so the next prepareTopLevelWindow applies
    // its arguments again; a shown window is kept.
    if (topLevel.created && !topLevel.shown)
        topLevel = HeadlessTopLevelWindow{};
}

bool HeadlessWindowSystem::createTopLevelWindow(const std::string& caption, int iconId, bool maximise,
                                                bool fixedStyle, int width, int height)
{
    // When a window was already prepared, this call changes nothing and the size, icon and style
    // arguments here are ignored; the caption, shown and focus flags are set either way.
    prepareTopLevelWindow(iconId, maximise, fixedStyle, width, height);
    topLevel.caption = caption;
    topLevel.shown = true;
    topLevel.hasFocus = true;
    return true;
}

std::unique_ptr<IDlgWindow> HeadlessWindowSystem::createDialog(int templateId, AnchorMode anchorMode,
                                                               IDlgHandler& handler)
{
    // An unknown template id gives null and no handler runs; otherwise the constructor delivers
    // msg::initDialog before this returns.
    const DialogTemplate* dialogTemplate = findDialogTemplate(templateId);
    if (dialogTemplate == nullptr)
        return nullptr;
    return std::make_unique<HeadlessDialog>(*this, *dialogTemplate, anchorMode, handler);
}

void HeadlessWindowSystem::fitToDialog(int width, int height)
{
    const int outerWidth = width + frameWidth;
    const int outerHeight = height + frameHeight;
    // Centres the outer size: a 512 x 281 client gives x = (1920 - 518) / 2 = 701 and y = (1080 -
    // 310) / 2 = 385.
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
    // answeredYes keeps the answer given at this moment, so a later setQuestionAnswer leaves
    // earlier records unchanged.
    messageBoxes.push_back(HeadlessMessageBox{caption, text, false, false, true, questionAnswer});
    return questionAnswer;
}

int HeadlessWindowSystem::run()
{
    while (!quitPosted) {
        if (queue.empty()) {
            if (idleTasks.empty())
                break;
            // Swapping the list out means idle tasks added by these tasks wait for the next dry
            // queue; a quit posted by one task does not stop the rest of this batch.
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
    return quitPosted ? exitCode : -1;
}

void HeadlessWindowSystem::runWhenIdle(std::function<void()> task)
{
    idleTasks.push_back(std::move(task));
}

void HeadlessWindowSystem::postQuit(int code)
{
    // A later request, closeTopLevelWindow included, leaves the first exit code in place.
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
    // Searches from the back, so the newest dialog on the template wins.
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
        if ((*it)->getTemplateId() == templateId)
            return *it;
    }
    return nullptr;
}

HeadlessDialog* HeadlessWindowSystem::getShownDialog()
{
    // Returns the first visible dialog in creation order when several are shown.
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
    // A null dialog always stores control 0, and top-level focus holds exactly when no dialog has
    // the focus.
    focusControl = dialog != nullptr ? id : 0;
    topLevel.hasFocus = dialog == nullptr;
    // The new focus is stored before any notification, so the handlers below already see it;
    // repeating the current focus sends nothing.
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
    // A handler run by the notifications above may have destroyed the dialog, so it is looked up
    // again before the kill-focus notification.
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
    // Keeps getFocusDialog from naming a destroyed dialog; topLevel.hasFocus is left as it was.
    if (focusDialog == dialog->handle()) {
        focusDialog = nullptr;
        focusControl = 0;
    }
}

// ---------------------------------------------------------------------------------------------
// HeadlessControls

HeadlessControl* HeadlessControls::control(DialogHandle dialog, int id)
{
    // Looks the handle up among live dialogs, so a handle of a destroyed dialog yields null rather
    // than a dangling pointer.
    HeadlessDialog* found = windows.findDialog(dialog);
    return found != nullptr ? found->findControl(id) : nullptr;
}

HeadlessControl* HeadlessControls::combo(DialogHandle dialog, int id)
{
    HeadlessControl* found = control(dialog, id);
    // Every combo operation goes through this filter, so a control of another kind behaves as if
    // it were absent.
    return (found != nullptr && found->kind == ControlKind::comboBox) ? found : nullptr;
}

ControlKind HeadlessControls::getControlKind(DialogHandle dialog, int id)
{
    HeadlessControl* found = control(dialog, id);
    // ControlKind::none for an unknown dialog or control id.
    return found != nullptr ? found->kind : ControlKind::none;
}

void HeadlessControls::comboReset(DialogHandle dialog, int id)
{
    if (HeadlessControl* box = combo(dialog, id)) {
        box->entries.clear();
        // Clearing the entries discards their item data too, and the selection becomes comboError.
        box->current = comboError;
    }
}

int HeadlessControls::comboAdd(DialogHandle dialog, int id, const std::string& text)
{
    HeadlessControl* box = combo(dialog, id);
    if (box == nullptr)
        return 0;
    // New entries go to the end with item data 0: the third entry added returns 2. A missing combo
    // box also returns 0.
    box->entries.push_back(HeadlessComboEntry{text, 0});
    return static_cast<int>(box->entries.size()) - 1;
}

int HeadlessControls::comboFindPrefix(DialogHandle dialog, int id, const std::string& text)
{
    HeadlessControl* box = combo(dialog, id);
    if (box == nullptr)
        return 0;
    // Empty text matches nothing, although every entry starts with it.
    if (text.empty())
        return comboError;
    for (std::size_t i = 0; i < box->entries.size(); ++i) {
        // The first entry in insertion order whose text starts with text, ignoring case: with
        // entries "Alpha", "beta", "Bet", the prefix "BE" returns 1.
        if (startsWithIgnoringCase(box->entries[i].text, text))
            return static_cast<int>(i);
    }
    return comboError;
}

int HeadlessControls::comboSelectPrefix(DialogHandle dialog, int id, const std::string& text)
{
    HeadlessControl* box = combo(dialog, id);
    if (box == nullptr)
        return 0;
    // On no match the current selection stays as it was and comboError is returned.
    const int index = comboFindPrefix(dialog, id, text);
    if (index != comboError)
        box->current = index;
    return index;
}

int HeadlessControls::comboGetCurrent(DialogHandle dialog, int id)
{
    HeadlessControl* box = combo(dialog, id);
    // 0 for a missing combo box; after comboReset or a failed comboSetCurrent, comboError.
    return box != nullptr ? box->current : 0;
}

int HeadlessControls::comboSetCurrent(DialogHandle dialog, int id, int index)
{
    HeadlessControl* box = combo(dialog, id);
    if (box == nullptr)
        return 0;
    // An out-of-range index also clears the selection: with 3 entries, index 3 or -1 sets current
    // to comboError and returns it.
    if (index < 0 || index >= static_cast<int>(box->entries.size())) {
        box->current = comboError;
        return comboError;
    }
    box->current = index;
    return index;
}

std::string HeadlessControls::comboGetText(DialogHandle dialog, int id, int index)
{
    HeadlessControl* box = combo(dialog, id);
    if (box == nullptr || index < 0 || index >= static_cast<int>(box->entries.size()))
        return std::string();
    const std::string& text = box->entries[static_cast<std::size_t>(index)].text;
    // At most the first 255 characters are returned; a missing combo box or invalid index gives an
    // empty string.
    return text.substr(0, 255);
}

std::uintptr_t HeadlessControls::comboGetItemData(DialogHandle dialog, int id, int index)
{
    HeadlessControl* box = combo(dialog, id);
    if (box == nullptr)
        return 0;
    // A missing combo box gives 0, an index outside the entries itemDataError.
    if (index < 0 || index >= static_cast<int>(box->entries.size()))
        return itemDataError;
    return box->entries[static_cast<std::size_t>(index)].data;
}

bool HeadlessControls::comboSetItemData(DialogHandle dialog, int id, int index, std::uintptr_t data)
{
    HeadlessControl* box = combo(dialog, id);
    // Nothing is stored for a missing combo box or an index outside the entries.
    if (box == nullptr || index < 0 || index >= static_cast<int>(box->entries.size()))
        return false;
    box->entries[static_cast<std::size_t>(index)].data = data;
    return true;
}

int HeadlessControls::comboGetCount(DialogHandle dialog, int id)
{
    HeadlessControl* box = combo(dialog, id);
    return box != nullptr ? static_cast<int>(box->entries.size()) : 0;
}

void HeadlessControls::setCheckState(DialogHandle dialog, int id, CheckState state)
{
    HeadlessControl* found = control(dialog, id);
    // Only check boxes keep a state; a two-state check box shows an indeterminate request as
    // checked, as Win32 check boxes do.
    if (found == nullptr || found->kind != ControlKind::autoCheckBox)
        return;
    found->check = (state == CheckState::unchecked) ? CheckState::unchecked : CheckState::checked;
}

CheckState HeadlessControls::getCheckState(DialogHandle dialog, int id)
{
    HeadlessControl* found = control(dialog, id);
    // Unknown ids and controls other than auto check boxes read as unchecked.
    if (found == nullptr || found->kind != ControlKind::autoCheckBox)
        return CheckState::unchecked;
    return found->check;
}

std::string HeadlessControls::getControlText(DialogHandle dialog, int id)
{
    HeadlessControl* found = control(dialog, id);
    // Text of a control of any kind, cut to its first 254 characters: a 300-character text reads
    // back as its first 254.
    return found != nullptr ? found->text.substr(0, 254) : std::string();
}

void HeadlessControls::setControlText(DialogHandle dialog, int id, const std::string& text)
{
    // The full string is stored; only reading through getControlText shortens it.
    if (HeadlessControl* found = control(dialog, id))
        found->text = text;
}

void HeadlessControls::setFocus(DialogHandle dialog, int id)
{
    // Only the control's existence is checked, so a hidden or disabled control can receive the
    // focus through this call.
    if (control(dialog, id) != nullptr)
        windows.setFocus(dialog, id);
}

int HeadlessControls::getFocusedControl(DialogHandle dialog)
{
    // 0 when the focus is in another dialog, on the top-level window, or the handle is null.
    return dialog != nullptr && windows.getFocusDialog() == dialog ? windows.getFocusControl() : 0;
}

void HeadlessControls::setVisible(DialogHandle dialog, int id, bool visible)
{
    HeadlessControl* found = control(dialog, id);
    if (found == nullptr)
        return;
    found->visible = visible;
    // Moving the focus through windows.setFocus also sends the combo box notifications when the
    // hidden control is a combo box.
    if (!visible && windows.getFocusDialog() == dialog && windows.getFocusControl() == id)
        windows.setFocus(nullptr, 0);
}

bool HeadlessControls::isVisible(DialogHandle dialog, int id)
{
    HeadlessDialog* owner = windows.findDialog(dialog);
    HeadlessControl* found = owner != nullptr ? owner->findControl(id) : nullptr;
    // owner is non-null whenever found is, so the dialog's visibility is read only after the
    // control is found.
    return found != nullptr && found->visible && owner->isVisible();
}

void HeadlessControls::setEnabled(DialogHandle dialog, int id, bool enabled)
{
    HeadlessControl* found = control(dialog, id);
    if (found == nullptr)
        return;
    found->enabled = enabled;
    // Moving the focus through windows.setFocus also sends the combo box notifications when the
    // disabled control is a combo box.
    if (!enabled && windows.getFocusDialog() == dialog && windows.getFocusControl() == id)
        windows.setFocus(nullptr, 0);
}

bool HeadlessControls::isEnabled(DialogHandle dialog, int id)
{
    HeadlessControl* found = control(dialog, id);
    // Only the control's own flag counts; the dialog's visibility is not consulted.
    return found != nullptr && found->enabled;
}

void HeadlessControls::setToolTip(DialogHandle dialog, int id, const std::string& text)
{
    // The text is only stored on the control; no operation here reads it back.
    if (HeadlessControl* found = control(dialog, id))
        found->toolTip = text;
}

} // namespace tarnwick::launcher::headless
