// A drop-down list whose change takes effect only when the player confirms it (the launch
// dialog's language and mod lists), each list with the action its confirmed change starts.
#pragma once

#include "launcher/IControlBackend.h"

#include <functional>
#include <utility>

namespace tarnwick::launcher {

// A change is confirmed when the drop-down list closes on another entry than it opened with
// (mouse or Enter), or, after a change on the closed list with the arrow keys, when Enter is
// pressed on the list or the focus leaves the visible list. Esc on the open list puts back the
// entry it opened with; closing on the same entry does nothing.
class ConfirmedList {
public:
    // What a confirmed change does. Answers whether the launcher goes on: true when the change
    // did nothing (the entry now shown is the one in effect), false when the launcher is ending.
    using Action = std::function<bool(DialogHandle dialog)>;

    // controls must outlive the list; list is the combo box's id.
    ConfirmedList(IControlBackend& controls, int list, Action action)
        : controls(controls), list(list), action(std::move(action))
    {
    }

    // Called when the list has been filled: its current entry is the one in effect, and the
    // drop-down list counts as closed.
    void reset(DialogHandle dialog);
    // Enter with the focus on control focused: when that is this list, closed, showing another
    // entry than the one in effect, confirms the change and answers true (the Enter then does
    // nothing else); otherwise false.
    bool confirmOnEnter(DialogHandle dialog, int focused);
    // A notification of this list (the high word of its command).
    void onNotification(DialogHandle dialog, int notification);

private:
    void confirm(DialogHandle dialog);

    IControlBackend& controls;
    int list;
    Action action;
    int committed = comboError;  // the entry in effect
    int openedWith = comboError; // the entry when the drop-down list opened
    bool open = false;           // the drop-down list is open
    bool cancelled = false;      // the open list is closing without a choice (Esc)
};

} // namespace tarnwick::launcher
