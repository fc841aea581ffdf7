// The headless back end assembled for tests, and the scripted player: implements HeadlessBackend.h.
#include "HeadlessBackend.h"

namespace tarnwick::launcher::headless {

// The members are built in declaration order, windows first, so controls and shell are handed a
// window system that already exists.
HeadlessBackend::HeadlessBackend() : controls(windows), shell(windows) {}

HeadlessControl* HeadlessBackend::control(int templateId, int id)
{
    HeadlessDialog* found = dialog(templateId);
    return found != nullptr ? found->findControl(id) : nullptr;
}

bool HeadlessBackend::click(int templateId, int id)
{
    HeadlessDialog* found = dialog(templateId);
    HeadlessControl* button = found != nullptr ? found->findControl(id) : nullptr;
    // button is non-null only when found is, so found is never read as a null dialog here; a
    // hidden dialog, a hidden control or a disabled one is refused before any state changes.
    if (button == nullptr || !found->isVisible() || !button->visible || !button->enabled)
        return false;
    // Only check boxes and the two push-button kinds answer a click; any other kind, a combo box
    // for one, returns false before the focus moves, so a refused click leaves the focus where it
    // was.
    switch (button->kind) {
    case ControlKind::autoCheckBox:
        // The toggle comes before the notification, so a handler that reads the box sees the new
        // state: a checked box is already unchecked when buttonClicked arrives.
        button->check = button->check == CheckState::checked ? CheckState::unchecked : CheckState::checked;
        break;
    case ControlKind::pushButton:
    case ControlKind::defaultPushButton:
        break;
    default:
        return false;
    }
    // A button takes the focus when it is pressed with the mouse.
    windows.setFocus(found->handle(), id);
    // The first parameter packs the control id with the notification code; the return value says
    // only that the click was accepted, not what the handler then did.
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
    // Unlike pickComboEntry the focus does not move, and the notification is sent even when index
    // is already current.
    box->current = index;
    found->deliver(msg::command, makeFirstParam(id, notify::comboSelChange), 0);
    return true;
}

bool HeadlessBackend::selectComboText(int templateId, int id, const std::string& text)
{
    HeadlessControl* box = control(templateId, id);
    if (box == nullptr)
        return false;
    // The first entry with that exact text wins when texts repeat; the visibility and enabled
    // checks are left to selectComboEntry.
    for (std::size_t i = 0; i < box->entries.size(); ++i) {
        if (box->entries[i].text == text)
            return selectComboEntry(templateId, id, static_cast<int>(i));
    }
    return false;
}

bool HeadlessBackend::pickComboEntry(int templateId, int id, int index)
{
    HeadlessDialog* found = dialog(templateId);
    HeadlessControl* box = found != nullptr ? found->findControl(id) : nullptr;
    if (box == nullptr || box->kind != ControlKind::comboBox || !found->isVisible() || !box->visible ||
        !box->enabled || index < 0 || index >= static_cast<int>(box->entries.size()))
        return false;
    windows.setFocus(found->handle(), id);
    // The list is marked open before the drop-down notification and closed again, with the new
    // entry current, before selection end ok, so each handler finds the list in the state its
    // notification names.
    box->dropped = true;
    found->deliver(msg::command, makeFirstParam(id, notify::comboDropDown), 0);
    box->current = index;
    box->dropped = false;
    found->deliver(msg::command, makeFirstParam(id, notify::comboSelEndOk), 0);
    found->deliver(msg::command, makeFirstParam(id, notify::comboCloseUp), 0);
    found->deliver(msg::command, makeFirstParam(id, notify::comboSelChange), 0);
    return true;
}

bool HeadlessBackend::pickComboText(int templateId, int id, const std::string& text)
{
    HeadlessControl* box = control(templateId, id);
    if (box == nullptr)
        return false;
    for (std::size_t i = 0; i < box->entries.size(); ++i) {
        if (box->entries[i].text == text)
            return pickComboEntry(templateId, id, static_cast<int>(i));
    }
    return false;
}

bool HeadlessBackend::focusControl(int templateId, int id)
{
    HeadlessDialog* found = dialog(templateId);
    HeadlessControl* target = found != nullptr ? found->findControl(id) : nullptr;
    // Whether the control can take the focus is left to canTakeFocus; no other check on the
    // control is made here.
    if (target == nullptr || !found->isVisible() || !canTakeFocus(*target))
        return false;
    windows.setFocus(found->handle(), id);
    return true;
}

HeadlessControl* HeadlessBackend::focusedCombo(HeadlessDialog*& shown)
{
    shown = windows.getShownDialog();
    if (shown == nullptr || windows.getFocusDialog() != shown->handle())
        return nullptr;
    HeadlessControl* box = shown->findControl(windows.getFocusControl());
    return box != nullptr && box->kind == ControlKind::comboBox ? box : nullptr;
}

bool HeadlessBackend::openList()
{
    HeadlessDialog* shown = nullptr;
    HeadlessControl* box = focusedCombo(shown);
    if (box == nullptr || box->dropped)
        return false;
    box->dropped = true;
    shown->deliver(msg::command, makeFirstParam(box->id, notify::comboDropDown), 0);
    return true;
}

bool HeadlessBackend::pressArrow(int step)
{
    HeadlessDialog* shown = nullptr;
    HeadlessControl* box = focusedCombo(shown);
    if (box == nullptr)
        return false;
    // With no current entry (-1) the first entry becomes current whatever the step; otherwise it
    // moves by step, so with three entries, current 2 and step 1 give 3, out of range, and nothing
    // changes.
    const int next = box->current < 0 ? 0 : box->current + step;
    // A move past either end, or a step of 0, still returns true: the key reached a focused combo
    // box, though no notification is sent.
    if (next < 0 || next >= static_cast<int>(box->entries.size()) || next == box->current)
        return true;
    box->current = next;
    shown->deliver(msg::command, makeFirstParam(box->id, notify::comboSelChange), 0);
    return true;
}

bool HeadlessBackend::pressTab()
{
    HeadlessDialog* shown = windows.getShownDialog();
    if (shown == nullptr)
        return false;
    const std::vector<HeadlessControl>& all = shown->getControls();
    std::size_t start = 0;
    // start becomes one past the focused control; with the focus in another dialog, or on an id
    // not in the table, it stays 0 and the search begins at the first control.
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (windows.getFocusDialog() == shown->handle() && all[i].id == windows.getFocusControl())
            start = i + 1;
    }
    for (std::size_t n = 0; n < all.size(); ++n) {
        // The index wraps: with four controls and the focus on the last, start is 4 and the order
        // tried is 0, 1, 2, 3, so the focused control comes last and keeps the focus when it alone
        // can take it; an empty table gives false.
        const HeadlessControl& next = all[(start + n) % all.size()];
        if (canTakeFocus(next)) {
            windows.setFocus(shown->handle(), next.id);
            return true;
        }
    }
    return false;
}

bool HeadlessBackend::sendCommand(int templateId, int id, int notification)
{
    HeadlessDialog* found = dialog(templateId);
    if (found == nullptr)
        return false;
    // Neither visibility nor the control's existence is checked: only the dialog lookup can fail.
    found->deliver(msg::command, makeFirstParam(id, notification), 0);
    return true;
}

bool HeadlessBackend::pressEnter()
{
    HeadlessDialog* shown = nullptr;
    // An open list takes Enter itself: it is marked closed before the two notifications, and no
    // command reaches the dialog.
    if (HeadlessControl* box = focusedCombo(shown); box != nullptr && box->dropped) {
        box->dropped = false;
        shown->deliver(msg::command, makeFirstParam(box->id, notify::comboSelEndOk), 0);
        shown->deliver(msg::command, makeFirstParam(box->id, notify::comboCloseUp), 0);
        return true;
    }
    shown = windows.getShownDialog();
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
    // Only the first default push button in table order is considered: when it is disabled Enter
    // does nothing, even if another default button follows.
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
    HeadlessDialog* shown = nullptr;
    if (HeadlessControl* box = focusedCombo(shown); box != nullptr && box->dropped) {
        box->dropped = false;
        shown->deliver(msg::command, makeFirstParam(box->id, notify::comboSelEndCancel), 0);
        shown->deliver(msg::command, makeFirstParam(box->id, notify::comboCloseUp), 0);
        return true;
    }
    shown = windows.getShownDialog();
    if (shown == nullptr)
        return false;
    // The cancel command goes to the shown dialog whether or not it has a control with that id.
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
    // No current entry (-1) or an index past the end gives the empty text, which a current entry
    // whose text is empty gives too.
    if (box == nullptr || box->current < 0 || box->current >= static_cast<int>(box->entries.size()))
        return std::string();
    return box->entries[static_cast<std::size_t>(box->current)].text;
}

} // namespace tarnwick::launcher::headless
