// A modeless dialog of the headless back end: implements HeadlessDialog.h.
#include "launcher/headless/HeadlessDialog.h"

#include "launcher/headless/HeadlessWindowSystem.h"

#include <utility>

namespace tarnwick::launcher::headless {

namespace {

// Horizontal dialog units are scaled by baseUnitX / 4 and vertical ones by baseUnitY / 8, with
// integer division: a template width of 293 gives 293 * 7 / 4 = 512 and a height of 161 gives 161
// * 14 / 8 = 281, the fractions being dropped.
constexpr int baseUnitX = 7;
constexpr int baseUnitY = 14;

} // namespace

HeadlessDialog::HeadlessDialog(HeadlessWindowSystem& owner, const DialogTemplate& dialogTemplate,
                               AnchorMode anchorMode, IDlgHandler& handler)
    : owner(owner), handler(handler), templateId(dialogTemplate.id), anchorMode(anchorMode),
      cancelButtonId(dialogTemplate.cancelButtonId), width(dialogTemplate.width * baseUnitX / 4), height(dialogTemplate.height * baseUnitY / 8)
{
    // Only the id, kind, text, visibility and enabled state come from each row; every other
    // control field keeps its HeadlessControl default, and the table order becomes the search
    // order of findControl and focusFirstControl.
    for (const ControlTemplate& row : dialogTemplate.controls) {
        HeadlessControl control;
        control.id = row.id;
        control.kind = row.kind;
        control.text = row.text;
        control.visible = row.visible;
        control.enabled = row.enabled;
        controls.push_back(std::move(control));
    }
    // Registration comes before msg::initDialog so that the handler, while initializing, can
    // already reach this dialog and its controls through owner.findDialog and the control
    // operations.
    owner.registerDialog(this);
    deliver(msg::initDialog, 0, 0);
}

HeadlessDialog::~HeadlessDialog()
{
    owner.unregisterDialog(this);
}

void HeadlessDialog::show()
{
    if (visible)
        return;
    visible = true;
    deliver(msg::showWindow, 1, 0);
}

void HeadlessDialog::hide()
{
    if (!visible)
        return;
    visible = false;
    deliver(msg::showWindow, 0, 0);
    // The showWindow message goes out first, so the handler still sees the old focus while it
    // handles the hide; only then does the focus move to the top-level window.
    if (owner.getFocusDialog() == handle())
        owner.setFocus(nullptr, 0);
}

void HeadlessDialog::focusFirstControl()
{
    if (!visible)
        return;
    for (const HeadlessControl& control : controls) {
        if (control.kind == ControlKind::defaultPushButton && canTakeFocus(control)) {
            owner.setFocus(handle(), control.id);
            return;
        }
    }
    for (const HeadlessControl& control : controls) {
        if (canTakeFocus(control)) {
            owner.setFocus(handle(), control.id);
            return;
        }
    }
}

void HeadlessDialog::deliver(std::uint32_t message, FirstParam first, SecondParam second)
{
    // Set before the handler runs, so getHandle is non-null from the first message on.
    if (message == msg::initDialog)
        recordHandle = handle();
    if (message == msg::command && loWord(first) == cmd::cancel && cancelButtonId != cmd::cancel &&
        findControl(cmd::cancel) == nullptr) {
        // Esc in a dialog whose Cancel button has another id: a click on that button instead.
        const HeadlessControl* button = findControl(cancelButtonId);
        if (button != nullptr && button->enabled)
            deliver(msg::command, makeFirstParam(cancelButtonId, notify::buttonClicked), 0);
        return;
    }
    if (message == msg::size)
        anchor();
    handler.handleMessage(handle(), message, first, second);
}

void HeadlessDialog::anchor()
{
    const HeadlessTopLevelWindow& parent = owner.getTopLevelWindow();
    if (anchorMode == anchorWidth || anchorMode == anchorBoth)
        width = parent.clientWidth;
    if (anchorMode == anchorHeight || anchorMode == anchorBoth)
        height = parent.clientHeight;
}

HeadlessControl* HeadlessDialog::findControl(int id)
{
    for (HeadlessControl& control : controls) {
        if (control.id == id)
            return &control;
    }
    return nullptr;
}

} // namespace tarnwick::launcher::headless
