// A modeless dialog of the headless back end, built from a control table of DialogTemplates.h;
// implements IDlgWindow (launcher/IWindowSystem.h).
#pragma once

#include "launcher/DialogTemplates.h"
#include "launcher/IWindowSystem.h"
#include "launcher/headless/HeadlessControl.h"

#include <cstdint>
#include <vector>

namespace tarnwick::launcher::headless {

class HeadlessWindowSystem;

// A modeless dialog. Its address is the DialogHandle its messages carry. Dialog units are
// converted to pixels with the base units 7 x 14 (293 x 161 units give 512 x 281 pixels).
class HeadlessDialog : public IDlgWindow {
public:
    // Registers with owner and delivers msg::initDialog to the handler (the dialog procedure's
    // creation step). owner and handler must outlive the dialog.
    HeadlessDialog(HeadlessWindowSystem& owner, const DialogTemplate& dialogTemplate,
                   AnchorMode anchorMode, IDlgHandler& handler);
    ~HeadlessDialog() override;
    HeadlessDialog(const HeadlessDialog&) = delete;
    HeadlessDialog& operator=(const HeadlessDialog&) = delete;

    // Change the visibility and, when it changed, deliver msg::showWindow (1 shown, 0 hidden).
    // Hiding a dialog whose control holds the focus gives the focus to the top-level window.
    void show() override;
    void hide() override;
    // The default push button when visible and enabled, otherwise the first visible, enabled
    // combo box, button or check box in table order (the templates list the default button
    // first in tab order); nothing while the dialog is hidden.
    void focusFirstControl() override;
    int getWidth() override { return width; }
    int getHeight() override { return height; }
    // Null before initialization.
    DialogHandle getHandle() override { return recordHandle; }

    // The dialog procedure: anchors on msg::size, then passes the message to the handler.
    // Command 2 never ends the dialog; in a dialog without a control 2 it becomes a click on
    // the template's cancel button (when that is enabled), as the Win32 dialog procedure does.
    void deliver(std::uint32_t message, FirstParam first, SecondParam second);

    DialogHandle handle() { return this; } // the handle its messages carry, never null
    int getTemplateId() const { return templateId; }
    bool isVisible() const { return visible; }
    // The control with this id, or null when the template has none.
    HeadlessControl* findControl(int id);
    const std::vector<HeadlessControl>& getControls() const { return controls; }

private:
    void anchor();

    HeadlessWindowSystem& owner;
    IDlgHandler& handler;
    int templateId;
    AnchorMode anchorMode;
    std::vector<HeadlessControl> controls;
    int cancelButtonId;
    DialogHandle recordHandle = nullptr;
    bool visible = false;
    int width;
    int height;
};

} // namespace tarnwick::launcher::headless
