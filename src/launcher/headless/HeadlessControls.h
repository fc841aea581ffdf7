// The control operations on headless dialogs: implements IControlBackend.h over the controls
// that HeadlessWindowSystem's dialogs hold.
#pragma once

#include "launcher/IControlBackend.h"
#include "launcher/headless/HeadlessWindowSystem.h"

#include <cstdint>
#include <string>

namespace tarnwick::launcher::headless {

// The control operations on headless dialogs, with the Win32 semantics described in
// IControlBackend.h.
class HeadlessControls : public IControlBackend {
public:
    explicit HeadlessControls(HeadlessWindowSystem& windows) : windows(windows) {}

    ControlKind getControlKind(DialogHandle dialog, int id) override;
    void comboReset(DialogHandle dialog, int id) override;
    int comboAdd(DialogHandle dialog, int id, const std::string& text) override;
    int comboFindPrefix(DialogHandle dialog, int id, const std::string& text) override;
    int comboSelectPrefix(DialogHandle dialog, int id, const std::string& text) override;
    int comboGetCurrent(DialogHandle dialog, int id) override;
    int comboSetCurrent(DialogHandle dialog, int id, int index) override;
    std::string comboGetText(DialogHandle dialog, int id, int index) override;
    std::uintptr_t comboGetItemData(DialogHandle dialog, int id, int index) override;
    bool comboSetItemData(DialogHandle dialog, int id, int index, std::uintptr_t data) override;
    int comboGetCount(DialogHandle dialog, int id) override;
    void setCheckState(DialogHandle dialog, int id, CheckState state) override;
    CheckState getCheckState(DialogHandle dialog, int id) override;
    std::string getControlText(DialogHandle dialog, int id) override;
    void setControlText(DialogHandle dialog, int id, const std::string& text) override;
    void setFocus(DialogHandle dialog, int id) override;
    int getFocusedControl(DialogHandle dialog) override;
    // Hiding the control that has the focus leaves no control focused.
    void setVisible(DialogHandle dialog, int id, bool visible) override;
    // The control and its dialog are visible.
    bool isVisible(DialogHandle dialog, int id) override;
    // Disabling the control that has the focus leaves no control focused.
    void setEnabled(DialogHandle dialog, int id, bool enabled) override;
    bool isEnabled(DialogHandle dialog, int id) override;
    void setToolTip(DialogHandle dialog, int id, const std::string& text) override;

private:
    HeadlessControl* control(DialogHandle dialog, int id);
    HeadlessControl* combo(DialogHandle dialog, int id);

    HeadlessWindowSystem& windows;
};

} // namespace tarnwick::launcher::headless
