// The Win32 control back end: the dialog handlers' control operations as messages to the real
// controls (SendMessageW with UTF-16 texts for adding, finding and selecting, SendMessageA for
// reading back), CheckDlgButton and IsDlgButtonChecked; a combo box's open list is widened to
// its longest entry (CB_SETDROPPEDWIDTH). Implements IControlBackend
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
    // The same text becomes the control's accessible description (the accessibility property
    // service, created on first use), which screen readers announce for a disabled control
    // that the mouse never reaches; where the system lacks the service the tooltip stays.
    void setToolTip(DialogHandle dialog, int id, const std::string& text) override;

    Win32ControlBackend() = default;
    // Releases the property service and the COM initialisation this back end made.
    ~Win32ControlBackend() override;
    Win32ControlBackend(const Win32ControlBackend&) = delete;
    Win32ControlBackend& operator=(const Win32ControlBackend&) = delete;

    // The dialog's tooltip control, or null when none was created (for tests).
    void* getToolTipWindow(DialogHandle dialog) const;

private:
    // Sets (or, for the empty text, clears) the control window's accessible description.
    void setAccessibleDescription(void* control, const std::string& text);

    std::map<DialogHandle, void*> toolTips;
    void* propertyService = nullptr; // IAccPropServices, once created
    bool propertyServiceTried = false;
    bool comInitialised = false;
};

} // namespace tarnwick::launcher::win32
