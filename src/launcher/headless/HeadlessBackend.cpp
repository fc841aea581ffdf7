// The complete headless back end and the player's actions: implements HeadlessBackend.h.
#include "launcher/headless/HeadlessBackend.h"

namespace tarnwick::launcher::headless {

// controls and shell are both handed the same window system, so all three share its dialogs and
// its focus.
HeadlessBackend::HeadlessBackend() : controls(windows), shell(windows) {}

HeadlessControl* HeadlessBackend::control(int templateId, int id)
{
    HeadlessDialog* found = dialog(templateId);
    return found != nullptr ? found->findControl(id) : nullptr;
}

// Acts like a mouse click. It fails on a missing, hidden or disabled control, or when the dialog
// is hidden. Only check boxes and push buttons respond; any other kind returns false without
// sending a message.
bool HeadlessBackend::click(int templateId, int id)
{
    HeadlessDialog* found = dialog(templateId);
    HeadlessControl* button = found != nullptr ? found->findControl(id) : nullptr;
    if (button == nullptr || !found->isVisible() || !button->visible || !button->enabled)
        return false;
    switch (button->kind) {
    case ControlKind::autoCheckBox:
        // A check box flips before the command is sent, so a handler that reads it sees the new
        // state. An indeterminate box counts as not checked and becomes checked.
        button->check = button->check == CheckState::checked ? CheckState::unchecked : CheckState::checked;
        break;
    case ControlKind::pushButton:
    case ControlKind::defaultPushButton:
        break;
    default:
        return false;
    }
    found->deliver(msg::command, makeFirstParam(id, notify::buttonClicked), 0);
    return true;
}

bool HeadlessBackend::selectComboEntry(int templateId, int id, int index)
{
    HeadlessDialog* found = dialog(templateId);
    HeadlessControl* box = found != nullptr ? found->findControl(id) : nullptr;
    if (box == nullptr || box->kind != ControlKind::comboBox || !found->isVisible() || !box->visible ||
        !box->enabled || index < 0 || index >= static_cast<int>(box->entries.size()))
        return false;
    // current is set before CBN_SELCHANGE is sent, so the handler reads the new entry. An index
    // out of range has already returned false with nothing changed.
    box->current = index;
    found->deliver(msg::command, makeFirstParam(id, notify::comboSelChange), 0);
    return true;
}

// Takes the first entry whose text matches exactly, case included, unlike comboFindPrefix. The
// visibility and enabled checks are left to selectComboEntry.
bool HeadlessBackend::selectComboText(int templateId, int id, const std::string& text)
{
    HeadlessControl* box = control(templateId, id);
    if (box == nullptr)
        return false;
    for (std::size_t i = 0; i < box->entries.size(); ++i) {
        if (box->entries[i].text == text)
            return selectComboEntry(templateId, id, static_cast<int>(i));
    }
    return false;
}

// Delivers any notification without checking visibility or enabled state, or even that the control
// exists.
bool HeadlessBackend::sendCommand(int templateId, int id, int notification)
{
    HeadlessDialog* found = dialog(templateId);
    if (found == nullptr)
        return false;
    found->deliver(msg::command, makeFirstParam(id, notification), 0);
    return true;
}

// Acts like the Enter key. If the focus is in the shown dialog and rests on a push button, that
// button is pressed. Otherwise the first default push button in the control list is pressed; if
// that button is disabled, the result is false and no other button is tried.
bool HeadlessBackend::pressEnter()
{
    HeadlessDialog* shown = windows.getShownDialog();
    if (shown == nullptr)
        return false;
    const auto isButton = [](const HeadlessControl* control) {
        return control != nullptr && control->visible && control->enabled &&
               (control->kind == ControlKind::pushButton || control->kind == ControlKind::defaultPushButton);
    };
    const HeadlessControl* focused =
        windows.getFocusDialog() == shown->handle() ? shown->findControl(windows.getFocusControl()) : nullptr;
    if (isButton(focused)) {
        shown->deliver(msg::command, makeFirstParam(focused->id, notify::buttonClicked), 0);
        return true;
    }
    for (const HeadlessControl& control : shown->getControls()) {
        if (control.kind == ControlKind::defaultPushButton) {
            if (!control.enabled)
                return false;
            shown->deliver(msg::command, makeFirstParam(control.id, notify::buttonClicked), 0);
            return true;
        }
    }
    return false;
}

bool HeadlessBackend::pressEscape()
{
    HeadlessDialog* shown = windows.getShownDialog();
    if (shown == nullptr)
        return false;
    // IDCANCEL is sent as clicked to the shown dialog, whether or not the dialog has a control
    // with that id.
    shown->deliver(msg::command, makeFirstParam(cmd::cancel, notify::buttonClicked), 0);
    return true;
}

std::vector<std::string> HeadlessBackend::comboEntries(int templateId, int id)
{
    std::vector<std::string> texts;
    if (HeadlessControl* box = control(templateId, id)) {
        for (const HeadlessComboEntry& entry : box->entries)
            texts.push_back(entry.text);
    }
    return texts;
}

std::string HeadlessBackend::comboSelection(int templateId, int id)
{
    HeadlessControl* box = control(templateId, id);
    // Returns the empty text when nothing is current (comboError) or when current lies past the
    // entries.
    if (box == nullptr || box->current < 0 || box->current >= static_cast<int>(box->entries.size()))
        return std::string();
    return box->entries[static_cast<std::size_t>(box->current)].text;
}

} // namespace tarnwick::launcher::headless
