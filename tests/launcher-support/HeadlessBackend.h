// The headless back end assembled for tests and benchmarks, with a scripted player: clicks, combo
// choices, Tab, arrows, Enter, Esc and closing the window, in the order Wine's controls notify.
#pragma once

#include "launcher/LauncherBackend.h"
#include "launcher/headless/HeadlessControls.h"
#include "launcher/headless/HeadlessWindowSystem.h"
#include "launcher/headless/RecordingShell.h"

#include <string>

namespace tarnwick::launcher::headless {

// Usage: HeadlessBackend backend; LauncherApp app(backend.get()); then act through the
// backend and read its records. The backend must outlive every LauncherApp built on it.
class HeadlessBackend {
public:
    HeadlessBackend();
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    LauncherBackend get() { return LauncherBackend{windows, controls, shell}; }

    HeadlessWindowSystem& getWindows() { return windows; }
    HeadlessControls& getControls() { return controls; }
    RecordingShell& getShell() { return shell; }

    // The live dialog on this template (102 launch, 107 advanced), or null.
    HeadlessDialog* dialog(int templateId) { return windows.findDialogByTemplate(templateId); }
    // The control of that dialog, or null when the dialog or the control does not exist.
    HeadlessControl* control(int templateId, int id);

    // The player's actions. Each acts only on a visible dialog and a visible, enabled control
    // of the right kind, and returns false (doing nothing) otherwise. The resulting message
    // is delivered at once, as a driver sending window messages would.
    // Clicking a check box toggles it before the click notification; a button sends its
    // command with notification 0. The clicked control takes the focus first (a combo box
    // losing it reports that first).
    bool click(int templateId, int id);
    // Makes entry index of a combo box current and sends the selection-changed notification,
    // as a change on the closed list does (a driver sending the notification does the same).
    bool selectComboEntry(int templateId, int id, int index);
    // A mouse pick: the combo box takes the focus, its list opens (drop-down notification), the
    // entry becomes current, and the list closes with it (selection end ok, close-up, then
    // selection changed: the order Wine's combo box sends them in).
    bool pickComboEntry(int templateId, int id, int index);
    bool pickComboText(int templateId, int id, const std::string& text);
    // Gives a control that can take the focus (canTakeFocus) the focus, as Alt plus its label's
    // letter or Tab do.
    bool focusControl(int templateId, int id);
    // Alt+Down on the focused combo box: its list opens (drop-down notification).
    bool openList();
    // Down (step 1) or Up (step -1) on the focused combo box, open or closed: the next or
    // previous entry becomes current with the selection-changed notification; nothing at
    // either end of the list.
    bool pressArrow(int step);
    // Tab: the focus moves to the next control that can take it (canTakeFocus), in the
    // template's table order (the real Tab order is launcher.rc's; these tests need only that
    // the focus leaves a control).
    bool pressTab();
    // The same for the first entry whose text equals text exactly.
    bool selectComboText(int templateId, int id, const std::string& text);
    // Sends a command message with this id and notification code to the dialog, whether or
    // not the dialog has such a control (for commands no control of the template sends).
    // False only when the dialog does not exist.
    bool sendCommand(int templateId, int id, int notification = 0);
    // Closes the top-level window: a quit request with exit code 0.
    void closeWindow() { windows.closeTopLevelWindow(); }
    // The keys that the Win32 dialog manager turns into commands of the shown dialog: Enter
    // clicks the focused push button, or else the enabled default push button; Esc sends
    // command 2. False (doing nothing) when no dialog is shown or Enter finds no button.
    // On a focused combo box whose list is open, the combo box takes both keys itself: the
    // list closes (Enter: selection end ok; Esc: selection end cancelled; then close-up) and
    // no command is sent.
    bool pressEnter();
    bool pressEscape();

    // Texts of a combo box's entries in order (empty for a missing control) and the text of
    // its current entry (empty when none).
    std::vector<std::string> comboEntries(int templateId, int id);
    std::string comboSelection(int templateId, int id);

private:
    // The focused combo box of the shown dialog, or null.
    HeadlessControl* focusedCombo(HeadlessDialog*& dialog);

    HeadlessWindowSystem windows;
    HeadlessControls controls;
    RecordingShell shell;
};

} // namespace tarnwick::launcher::headless
