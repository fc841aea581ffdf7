// The Win32 control back end: the dialog handlers' control operations as messages to the real
// controls (SendMessageW with UTF-16 texts for adding, finding and selecting, SendMessageA for
// reading back), CheckDlgButton and IsDlgButtonChecked. Implements IControlBackend
// (launcher/IControlBackend.h).
#pragma once

#include "launcher/IControlBackend.h"

#include <map>

namespace tarnwick::launcher::win32 {

// A control id the dialog lacks gives a null control window; the messages sent to it answer 0,
// which is what the interface promises for an absent control.
class Win32ControlBackend : public IControlBackend {
public:
    ControlKind getControlKind(DialogHandle dialog, int id) override;

    void comboReset(DialogHandle dialog, int id) override;
    int comboAdd(DialogHandle dialog, int id, const std::string& text) override;
    int comboFindPrefix(DialogHandle dialog, int id, const std::string& text) override;
    int comboSelectPrefix(DialogHandle dialog, int id, const std::string& text) override;
    int comboGetCurrent(DialogHandle dialog, int id) override;
    int comboSetCurrent(DialogHandle dialog, int id, int index) override;
    // An entry longer than 255 bytes is read whole into a buffer of its own size and cut.
    std::string comboGetText(DialogHandle dialog, int id, int index) override;
    std::uintptr_t comboGetItemData(DialogHandle dialog, int id, int index) override;
    bool comboSetItemData(DialogHandle dialog, int id, int index, std::uintptr_t data) override;
    int comboGetCount(DialogHandle dialog, int id) override;

    void setCheckState(DialogHandle dialog, int id, CheckState state) override;
    CheckState getCheckState(DialogHandle dialog, int id) override;

    std::string getControlText(DialogHandle dialog, int id) override;
    void setControlText(DialogHandle dialog, int id, const std::string& text) override;
    void setFocus(DialogHandle dialog, int id) override;
    // GetFocus, when the focused window is a control of this dialog: its id.
    int getFocusedControl(DialogHandle dialog) override;
    // ShowWindow (SW_SHOW / SW_HIDE) / IsWindowVisible.
    void setVisible(DialogHandle dialog, int id, bool visible) override;
    bool isVisible(DialogHandle dialog, int id) override;
    // EnableWindow / IsWindowEnabled.
    void setEnabled(DialogHandle dialog, int id, bool enabled) override;
    bool isEnabled(DialogHandle dialog, int id) override;
    // One tooltip control (common controls) per dialog, created on first use. Each control's
    // tip is a tool of the dialog covering the control's rectangle, because a disabled control
    // gets no mouse messages: its parent does, and the tooltip watches the parent.
    void setToolTip(DialogHandle dialog, int id, const std::string& text) override;

    // The dialog's tooltip control, or null when none was created (for tests).
    void* getToolTipWindow(DialogHandle dialog) const;

private:
    std::map<DialogHandle, void*> toolTips;
};

} // namespace tarnwick::launcher::win32
