// A drop-down list whose change takes effect only once confirmed: implements ConfirmedList.h.
#include "launcher/ConfirmedList.h"

#include "launcher/WindowMessages.h"

namespace tarnwick::launcher {

void ConfirmedList::reset(DialogHandle dialog)
{
    committed = controls.comboGetCurrent(dialog, list);
    openedWith = comboError;
    open = false;
    cancelled = false;
}

bool ConfirmedList::confirmOnEnter(DialogHandle dialog, int focused)
{
    if (focused != list || open || controls.comboGetCurrent(dialog, list) == committed)
        return false;
    confirm(dialog);
    return true;
}

void ConfirmedList::onNotification(DialogHandle dialog, int notification)
{
    const int current = controls.comboGetCurrent(dialog, list);
    switch (notification) {
    case notify::comboDropDown:
        open = true;
        cancelled = false;
        openedWith = current;
        break;
    case notify::comboSelEndCancel:
        cancelled = open;
        break;
    case notify::comboCloseUp:
        if (!open)
            break;
        open = false;
        if (cancelled) {
            // Esc: the list shows again what it showed when it opened.
            if (current != openedWith)
                controls.comboSetCurrent(dialog, list, openedWith);
        } else if (current != openedWith) {
            confirm(dialog);
        }
        break;
    case notify::comboKillFocus:
        if (open) {
            open = false;
            controls.comboSetCurrent(dialog, list, openedWith);
        }
        // A hidden dialog (the window closing, the other dialog shown) confirms nothing.
        if (controls.comboGetCurrent(dialog, list) != committed && controls.isVisible(dialog, list))
            confirm(dialog);
        break;
    default:
        // A change on the closed list waits for Enter or the focus leaving the list.
        break;
    }
}

void ConfirmedList::confirm(DialogHandle dialog)
{
    // A change that did nothing is the one in effect now.
    if (action(dialog))
        committed = controls.comboGetCurrent(dialog, list);
}

} // namespace tarnwick::launcher
