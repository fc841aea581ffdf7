// The control operations on headless dialogs: implements HeadlessControls.h.
#include "launcher/headless/HeadlessControls.h"

#include "launcher/headless/TextMatch.h"

namespace tarnwick::launcher::headless {

// Every operation below finds its dialog through the window system by handle. An unknown handle
// therefore yields null, and each operation falls back to its empty result.
HeadlessControl* HeadlessControls::control(DialogHandle dialog, int id)
{
    HeadlessDialog* found = windows.findDialog(dialog);
    return found != nullptr ? found->findControl(id) : nullptr;
}

// For the combo operations, a control of any other kind is treated as missing.
HeadlessControl* HeadlessControls::combo(DialogHandle dialog, int id)
{
    HeadlessControl* found = control(dialog, id);
    return (found != nullptr && found->kind == ControlKind::comboBox) ? found : nullptr;
}

ControlKind HeadlessControls::getControlKind(DialogHandle dialog, int id)
{
    HeadlessControl* found = control(dialog, id);
    return found != nullptr ? found->kind : ControlKind::none;
}

void HeadlessControls::comboReset(DialogHandle dialog, int id)
{
    if (HeadlessControl* box = combo(dialog, id)) {
        // entries and current are cleared together, so a stale index never outlives the entries it
        // pointed into.
        box->entries.clear();
        box->current = comboError;
    }
}

// Appends the text and returns its index: with three entries already present, the result is 3. A
// missing box gives 0.
int HeadlessControls::comboAdd(DialogHandle dialog, int id, const std::string& text)
{
    HeadlessControl* box = combo(dialog, id);
    if (box == nullptr)
        return 0;
    box->entries.push_back(HeadlessComboEntry{text, 0});
    return static_cast<int>(box->entries.size()) - 1;
}

// Returns the first entry whose text begins with text, ignoring case. Example: "me" finds "Medium"
// at 0 before "Memory" at 1. Empty text matches nothing.
int HeadlessControls::comboFindPrefix(DialogHandle dialog, int id, const std::string& text)
{
    HeadlessControl* box = combo(dialog, id);
    if (box == nullptr)
        return 0;
    if (text.empty())
        return comboError;
    for (std::size_t i = 0; i < box->entries.size(); ++i) {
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
    const int index = comboFindPrefix(dialog, id, text);
    // When nothing matches, the current entry is left as it was and comboError is returned.
    if (index != comboError)
        box->current = index;
    return index;
}

int HeadlessControls::comboGetCurrent(DialogHandle dialog, int id)
{
    HeadlessControl* box = combo(dialog, id);
    return box != nullptr ? box->current : 0;
}

int HeadlessControls::comboSetCurrent(DialogHandle dialog, int id, int index)
{
    HeadlessControl* box = combo(dialog, id);
    if (box == nullptr)
        return 0;
    // Any index out of range, -1 included, clears the selection and returns comboError, so -1
    // serves to select nothing.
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
    // The text is cut to 255 bytes: a 300-byte entry returns its first 255.
    return text.substr(0, 255);
}

std::uintptr_t HeadlessControls::comboGetItemData(DialogHandle dialog, int id, int index)
{
    HeadlessControl* box = combo(dialog, id);
    if (box == nullptr)
        return 0;
    // An index out of range gives itemDataError with all bits set. A missing box gives 0, which is
    // also the data every new entry starts with.
    if (index < 0 || index >= static_cast<int>(box->entries.size()))
        return itemDataError;
    return box->entries[static_cast<std::size_t>(index)].data;
}

bool HeadlessControls::comboSetItemData(DialogHandle dialog, int id, int index, std::uintptr_t data)
{
    HeadlessControl* box = combo(dialog, id);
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
    // Any control that is not a check box reads as unchecked.
    if (found == nullptr || found->kind != ControlKind::autoCheckBox)
        return CheckState::unchecked;
    return found->check;
}

std::string HeadlessControls::getControlText(DialogHandle dialog, int id)
{
    HeadlessControl* found = control(dialog, id);
    // The text is cut to 254 bytes, one fewer than combo entry texts.
    return found != nullptr ? found->text.substr(0, 254) : std::string();
}

void HeadlessControls::setControlText(DialogHandle dialog, int id, const std::string& text)
{
    if (HeadlessControl* found = control(dialog, id))
        found->text = text;
}

void HeadlessControls::setFocus(DialogHandle dialog, int id)
{
    // The focus moves only to a control that exists in that dialog. Visibility and enabled state
    // are not checked here.
    if (control(dialog, id) != nullptr)
        windows.setFocus(dialog, id);
}

int HeadlessControls::getFocusedControl(DialogHandle dialog)
{
    // Returns 0 when the focus is in another dialog or nowhere.
    return dialog != nullptr && windows.getFocusDialog() == dialog ? windows.getFocusControl() : 0;
}

void HeadlessControls::setVisible(DialogHandle dialog, int id, bool visible)
{
    HeadlessControl* found = control(dialog, id);
    if (found == nullptr)
        return;
    found->visible = visible;
    // Hiding the focused control moves the focus to nowhere (null, 0). Showing the control again
    // does not bring the focus back.
    if (!visible && windows.getFocusDialog() == dialog && windows.getFocusControl() == id)
        windows.setFocus(nullptr, 0);
}

bool HeadlessControls::isVisible(DialogHandle dialog, int id)
{
    HeadlessDialog* owner = windows.findDialog(dialog);
    HeadlessControl* found = owner != nullptr ? owner->findControl(id) : nullptr;
    // The control and its dialog must both be visible. isEnabled, by contrast, checks only the
    // control.
    return found != nullptr && found->visible && owner->isVisible();
}

void HeadlessControls::setEnabled(DialogHandle dialog, int id, bool enabled)
{
    HeadlessControl* found = control(dialog, id);
    if (found == nullptr)
        return;
    found->enabled = enabled;
    // Disabling the focused control drops the focus as hiding it does, so the focus is never left
    // on a disabled control.
    if (!enabled && windows.getFocusDialog() == dialog && windows.getFocusControl() == id)
        windows.setFocus(nullptr, 0);
}

bool HeadlessControls::isEnabled(DialogHandle dialog, int id)
{
    HeadlessControl* found = control(dialog, id);
    return found != nullptr && found->enabled;
}

void HeadlessControls::setToolTip(DialogHandle dialog, int id, const std::string& text)
{
    // Setting empty text removes the tooltip.
    if (HeadlessControl* found = control(dialog, id))
        found->toolTip = text;
}

} // namespace tarnwick::launcher::headless
