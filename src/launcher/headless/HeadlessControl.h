// One control of a headless dialog as the back end keeps it (caption, state, combo entries), and
// the rule for which controls can take the keyboard focus.
#pragma once

#include "launcher/IControlBackend.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarnwick::launcher::headless {

struct HeadlessComboEntry {
    std::string text;
    std::uintptr_t data = 0;
};

// One control of a headless dialog, created from its template row.
struct HeadlessControl {
    int id = 0;
    ControlKind kind = ControlKind::none;
    std::string text; // caption (UTF-8); starts as the template's locale key
    bool visible = true;
    bool enabled = true;
    std::vector<HeadlessComboEntry> entries; // combo boxes: in insertion order
    int current = comboError;                // combo boxes: current entry
    bool dropped = false;                     // combo boxes: the list is open
    CheckState check = CheckState::unchecked; // check boxes
    std::string toolTip;                      // empty: no tooltip
};

// A visible, enabled combo box, check box or push button: the controls that the focus can go
// to (a dialog's first control, Tab, a click); static texts and pictures never take it.
inline bool canTakeFocus(const HeadlessControl& control)
{
    return control.visible && control.enabled &&
           (control.kind == ControlKind::comboBox || control.kind == ControlKind::autoCheckBox ||
            control.kind == ControlKind::pushButton || control.kind == ControlKind::defaultPushButton);
}

} // namespace tarnwick::launcher::headless
