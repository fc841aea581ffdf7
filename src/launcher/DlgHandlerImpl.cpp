// The shared control operations of the dialog handlers: implements DlgHandlerImpl.h.
#include "launcher/DlgHandlerImpl.h"

#include "launcher/GuiText.h"

namespace tarnwick::launcher {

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
    controls.comboReset(dialog, comboId);
    for (const std::string& entry : entries)
        controls.comboAdd(dialog, comboId, entry);
    if (!selected.empty())
        controls.comboSelectPrefix(dialog, comboId, selected);
}

void DlgHandlerImpl::fillLocalizedCombo(DialogHandle dialog, int comboId, const std::vector<std::string>& values,
                                        const std::string& selected)
{
    for (const std::string& value : values) {
        rawValues.push_back(value);
        const std::string text = getGuiText(value);
        if (controls.comboFindPrefix(dialog, comboId, text) == comboError &&
            text.find(localizationMissing) == std::string::npos) {
            const int index = controls.comboAdd(dialog, comboId, text);
            if (index != comboError)
                controls.comboSetItemData(dialog, comboId, index, rawValues.size() - 1);
        }
    }
    if (!selected.empty())
        controls.comboSelectPrefix(dialog, comboId, getGuiText(selected));
}

void DlgHandlerImpl::setCheckBox(DialogHandle dialog, int id, const std::string& value)
{
    controls.setCheckState(dialog, id, value == "true" ? CheckState::checked : CheckState::unchecked);
}

std::string DlgHandlerImpl::getCheckBox(DialogHandle dialog, int id)
{
    switch (controls.getCheckState(dialog, id)) {
    case CheckState::checked:
        return "true";
    case CheckState::unchecked:
        return "false";
    default:
        return std::string();
    }
}

void DlgHandlerImpl::localizeControl(DialogHandle dialog, int id)
{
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

void DlgHandlerImpl::showLocked(DialogHandle dialog, int id, bool locked)
{
    controls.setEnabled(dialog, id, !locked);
    controls.setToolTip(dialog, id, locked ? lockedHintText() : std::string());
}

} // namespace tarnwick::launcher
