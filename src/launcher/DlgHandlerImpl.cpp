// The shared control operations of the dialog handlers: implements DlgHandlerImpl.h.
#include "launcher/DlgHandlerImpl.h"

#include "launcher/DialogTemplates.h"
#include "launcher/GuiText.h"

namespace tarnwick::launcher {

namespace {

// Both dialogs hold their hint line under the same id.
static_assert(launchIds::lockedHint == advancedIds::lockedHint);
// The static_assert above makes this one id serve both dialogs, so updateLocks needs no per-dialog
// id.
constexpr int lockedHintId = launchIds::lockedHint;

// A control text as the player reads it: every '&' that marks the mnemonic letter removed,
// "&&" (a shown ampersand) made one '&'.
std::string withoutMnemonics(const std::string& text)
{
    // For example, "Save && &Quit" becomes "Save & Quit". A single '&' is dropped and the
    // character after it is kept, and a trailing '&' vanishes.
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            shown.push_back(text[i]);
        } else if (i + 1 < text.size() && text[i + 1] == '&') {
            shown.push_back('&');
            // Skipping the second '&' of a pair stops it from being read as a new marker. Without
            // this, "&&x" would drop the x's marker flag.
            ++i;
        }
    }
    return shown;
}

} // namespace

// Item data set by fillLocalizedCombo indexes rawValues, so the value name comes back instead of
// its translated text. Item data outside rawValues falls back to the text shown.
std::string DlgHandlerImpl::getComboValue(DialogHandle dialog, int comboId)
{
    const int current = controls.comboGetCurrent(dialog, comboId);
    const std::string text = controls.comboGetText(dialog, comboId, current);
    const std::uintptr_t data = controls.comboGetItemData(dialog, comboId, current);
    if (!rawValues.empty() && data < rawValues.size())
        return rawValues[static_cast<std::size_t>(data)];
    return text;
}

void DlgHandlerImpl::fillCombo(DialogHandle dialog, int comboId, const std::vector<std::string>& entries,
                               const std::string& selected)
{
    // The reset comes first, so a refill replaces the entries instead of appending to them. The
    // prefix selection runs only once all entries exist.
    controls.comboReset(dialog, comboId);
    for (const std::string& entry : entries)
        controls.comboAdd(dialog, comboId, entry);
    if (!selected.empty())
        controls.comboSelectPrefix(dialog, comboId, selected);
}

void DlgHandlerImpl::fillLocalizedCombo(DialogHandle dialog, int comboId, const std::vector<std::string>& values,
                                        const std::string& selected)
{
    // Every value takes an index in rawValues, even when no entry is added for it. Each later
    // entry's item data then still points at its own raw value.
    for (const std::string& value : values) {
        rawValues.push_back(value);
        const std::string text = getGuiText(value);
        // A text that an existing entry already begins with is skipped (case ignored), so a second
        // fill of the same list or two values with one translation add nothing. A text holding
        // localizationMissing, whose key has no GUI text, is also skipped.
        if (controls.comboFindPrefix(dialog, comboId, text) == comboError &&
            text.find(localizationMissing) == std::string::npos) {
            const int index = controls.comboAdd(dialog, comboId, text);
            // The item data is set only when the add succeeded, so a failed add leaves a raw value
            // that no entry points at.
            if (index != comboError)
                controls.comboSetItemData(dialog, comboId, index, rawValues.size() - 1);
        }
    }
    // The selected value is translated first because the entries hold GUI texts, not raw values.
    if (!selected.empty())
        controls.comboSelectPrefix(dialog, comboId, getGuiText(selected));
}

void DlgHandlerImpl::setCheckBox(DialogHandle dialog, int id, const std::string& value)
{
    // The comparison is exact, so "True" or "1" leaves the box unchecked.
    controls.setCheckState(dialog, id, value == "true" ? CheckState::checked : CheckState::unchecked);
}

std::string DlgHandlerImpl::getCheckBox(DialogHandle dialog, int id)
{
    switch (controls.getCheckState(dialog, id)) {
    case CheckState::checked:
        return "true";
    case CheckState::unchecked:
        return "false";
    // Any other state yields the empty text. readControls still writes that empty text to the
    // setting.
    default:
        return std::string();
    }
}

void DlgHandlerImpl::localizeControl(DialogHandle dialog, int id)
{
    // A missing control answers ControlKind::none, and returning here leaves it untouched.
    if (controls.getControlKind(dialog, id) == ControlKind::none)
        return;
    const std::string key = controls.getControlText(dialog, id);
    const std::string text = getGuiText(key);
    if (hasGuiText(key))
        controls.setControlText(dialog, id, text);
}

bool DlgHandlerImpl::hasComboBox(DialogHandle dialog, int id)
{
    return controls.getControlKind(dialog, id) == ControlKind::comboBox;
}

bool DlgHandlerImpl::hasCheckBox(DialogHandle dialog, int id)
{
    return controls.getControlKind(dialog, id) == ControlKind::autoCheckBox;
}

bool DlgHandlerImpl::isPresent(DialogHandle dialog, const ControlBinding& binding)
{
    return binding.kind == BindingKind::checkBox ? hasCheckBox(dialog, binding.control)
                                                 : hasComboBox(dialog, binding.control);
}

bool DlgHandlerImpl::isLocked(const ControlBinding& binding) const
{
    // The resolution list has no setting (its setting is null), so its lock comes from the hook.
    // LauncherSettings is never asked about a null name.
    if (binding.kind == BindingKind::resolutionList)
        return isSpecialLocked(binding);
    return settings.isLocked(binding.setting);
}

void DlgHandlerImpl::fillSpecial(DialogHandle /*dialog*/, const ControlBinding& /*binding*/) {}

void DlgHandlerImpl::readSpecial(DialogHandle /*dialog*/, const ControlBinding& /*binding*/) {}

bool DlgHandlerImpl::isSpecialLocked(const ControlBinding& /*binding*/) const
{
    return false;
}

void DlgHandlerImpl::initControls(DialogHandle dialog)
{
    for (const ControlBinding& binding : bindings) {
        if (!isPresent(dialog, binding))
            continue;
        switch (binding.kind) {
        case BindingKind::localizedList:
            // The current value is passed as selected. If the current value matches no entry, the
            // list keeps whatever it showed before, which is why showRestoredOptions clears it
            // first.
            fillLocalizedCombo(dialog, binding.control, settings.getValueNames(binding.setting),
                               settings.getCurrentValue(binding.setting));
            break;
        case BindingKind::checkBox:
            setCheckBox(dialog, binding.control, settings.getCurrentValue(binding.setting));
            break;
        case BindingKind::resolutionList:
            fillSpecial(dialog, binding);
            break;
        }
    }
    // Captions are localized after all bound controls have been filled.
    for (int id : captions)
        localizeControl(dialog, id);
}

void DlgHandlerImpl::readControls(DialogHandle dialog)
{
    for (const ControlBinding& binding : bindings) {
        // A missing control is skipped, so its option keeps its value. A locked one is skipped, so
        // a read-only option is never asked to change.
        if (!isPresent(dialog, binding) || isLocked(binding))
            continue;
        switch (binding.kind) {
        case BindingKind::localizedList:
            settings.setCurrentValue(binding.setting, getComboValue(dialog, binding.control));
            break;
        case BindingKind::checkBox:
            settings.setCurrentValue(binding.setting, getCheckBox(dialog, binding.control));
            break;
        case BindingKind::resolutionList:
            readSpecial(dialog, binding);
            break;
        }
    }
}

void DlgHandlerImpl::updateLocks(DialogHandle dialog)
{
    std::vector<std::string> lockedNames;
    for (const ControlBinding& binding : bindings) {
        if (!isPresent(dialog, binding))
            continue;
        const bool locked = isLocked(binding);
        // Every present binding is set, locked or not. A control that was unlocked since the last
        // call is re-enabled and loses its tooltip.
        showLocked(dialog, binding.control, locked);
        if (locked)
            lockedNames.push_back(labelName(dialog, binding));
    }
    // The text is rewritten on every call, even when nothing is locked and the line is then
    // hidden. The line never keeps names from an earlier call.
    controls.setControlText(dialog, lockedHintId, lockedLineText(lockedNames));
    controls.setVisible(dialog, lockedHintId, !lockedNames.empty());
}

void DlgHandlerImpl::showRestoredOptions(DialogHandle dialog)
{
    for (const ControlBinding& binding : bindings) {
        // The current entry must be cleared first, because fillLocalizedCombo neither empties the
        // list nor changes the selection when nothing matches. Check boxes need no clearing, since
        // setCheckBox always sets a state.
        if (binding.kind == BindingKind::localizedList && isPresent(dialog, binding))
            controls.comboSetCurrent(dialog, binding.control, comboError);
    }
    initControls(dialog);
    updateLocks(dialog);
}

std::string DlgHandlerImpl::labelName(DialogHandle dialog, const ControlBinding& binding)
{
    const int id = binding.label != 0 ? binding.label : binding.control;
    // The key from the template, not the control's text read back: that comes in the
    // system's code page on Windows, and the line is set as UTF-8.
    const ControlTemplate* label = dialogTemplate != nullptr ? findControlTemplate(*dialogTemplate, id) : nullptr;
    if (label != nullptr && label->text != nullptr && *label->text != '\0')
        return withoutMnemonics(getGuiTextOr(label->text, label->text));
    // Without a template or a template key, the name is the control's own text as read back from
    // the dialog.
    return withoutMnemonics(controls.getControlText(dialog, id));
}

void DlgHandlerImpl::showLocked(DialogHandle dialog, int id, bool locked)
{
    // The enabled state and the tooltip change together, so a disabled control carries the hint
    // and an enabled one has none.
    controls.setEnabled(dialog, id, !locked);
    controls.setToolTip(dialog, id, locked ? lockedHintText() : std::string());
}

} // namespace tarnwick::launcher
