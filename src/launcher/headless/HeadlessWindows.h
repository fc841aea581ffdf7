// The headless back end of the window and control seams (IWindowSystem.h, IControlBackend.h):
// a top-level window, dialogs built from the control tables of DialogTemplates.h and their
// controls, all in memory, plus a message loop over a queue of posted actions.
#pragma once

#include "launcher/DialogTemplates.h"
#include "launcher/IControlBackend.h"
#include "launcher/IWindowSystem.h"

#include <cstdint>
#include <deque>
#include <functional>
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

// The top-level window as the headless back end records it.
struct HeadlessTopLevelWindow {
    bool created = false;
    std::string caption;
    int iconId = 0;
    bool maximised = false;
    bool fixedStyle = false;
    int x = 0, y = 0;                   // outer position on the desktop
    int clientWidth = 0, clientHeight = 0;
    bool hasFocus = false;
    bool shown = false; // prepared windows are hidden until createTopLevelWindow
};

struct HeadlessMessageBox {
    std::string caption;
    std::string text;
    bool warning = false;     // the warning icon instead of the error icon
    bool information = false; // the information icon instead of the error icon
    bool question = false;    // a Yes/No question with the question icon
    bool answeredYes = false; // the answer a question was given
};

class HeadlessWindowSystem : public IWindowSystem {
public:
    static constexpr int desktopWidth = 1920;
    static constexpr int desktopHeight = 1080;
    // Frame of a fixed-style window: outer size minus client size.
    static constexpr int frameWidth = 6;
    static constexpr int frameHeight = 29;

    HeadlessWindowSystem() = default;
    HeadlessWindowSystem(const HeadlessWindowSystem&) = delete;
    HeadlessWindowSystem& operator=(const HeadlessWindowSystem&) = delete;

    bool createTopLevelWindow(const std::string& caption, int iconId, bool maximise, bool fixedStyle,
                              int width, int height) override;
    bool prepareTopLevelWindow(int iconId, bool maximise, bool fixedStyle, int width, int height) override;
    // Forgets a prepared window that was never shown (created is false again).
    void discardTopLevelWindow() override;
    // Null for a template id that DialogTemplates.h does not define.
    std::unique_ptr<IDlgWindow> createDialog(int templateId, AnchorMode anchorMode,
                                             IDlgHandler& handler) override;
    void fitToDialog(int width, int height) override;
    // Recorded in getMessageBoxes(); returns at once, as if the player pressed OK.
    void showErrorMessage(const std::string& caption, const std::string& text) override;
    // Recorded the same way, marked as a warning.
    void showWarningMessage(const std::string& caption, const std::string& text) override;
    // Recorded the same way, marked as information.
    void showInformationMessage(const std::string& caption, const std::string& text) override;
    // Recorded the same way, marked as a question, and answered with the scripted answer
    // (setQuestionAnswer; No until a test sets it).
    bool askYesNo(const std::string& caption, const std::string& text) override;
    void setQuestionAnswer(bool yes) { questionAnswer = yes; }
    // Runs the posted actions in order until a quit request has been posted (the action that
    // posted it completes first) or no action is left; each time the queue runs dry, the
    // tasks given to runWhenIdle run first (and what they post after them). Returns the quit
    // request's exit code, or -1 when the queue ran dry without one.
    int run() override;
    void runWhenIdle(std::function<void()> task) override;

    // The quit request (PostQuitMessage). The first request's exit code is kept.
    void postQuit(int exitCode);
    bool isQuitPosted() const { return quitPosted; }
    int getExitCode() const { return exitCode; }
    // Closing the top-level window: its destruction posts a quit request with exit code 0.
    void closeTopLevelWindow();
    // Queues an action for run().
    void post(std::function<void()> action);

    const HeadlessTopLevelWindow& getTopLevelWindow() const { return topLevel; }
    const std::vector<HeadlessMessageBox>& getMessageBoxes() const { return messageBoxes; }
    // The live dialog with this handle, or null (also for handles of destroyed dialogs).
    HeadlessDialog* findDialog(DialogHandle handle);
    // The most recently created live dialog on this template, or null.
    HeadlessDialog* findDialogByTemplate(int templateId);
    // The visible dialog, the one that keys reach (the message loop offers them to it); null
    // when none is shown.
    HeadlessDialog* getShownDialog();
    // Keyboard focus: the dialog and control id last given the focus (null / 0 for none, the
    // top-level window then has it).
    DialogHandle getFocusDialog() const { return focusDialog; }
    int getFocusControl() const { return focusControl; }
    // Moves the focus. A combo box that loses it closes an open list as Win32 does (selection
    // end cancelled, then closed) and then reports the lost focus, each as a command
    // notification to its dialog.
    void setFocus(DialogHandle dialog, int id);

    // Used by HeadlessDialog.
    void registerDialog(HeadlessDialog* dialog);
    void unregisterDialog(HeadlessDialog* dialog);

private:
    HeadlessTopLevelWindow topLevel;
    std::vector<HeadlessDialog*> dialogs;
    std::vector<HeadlessMessageBox> messageBoxes;
    bool questionAnswer = false;
    std::deque<std::function<void()>> queue;
    std::vector<std::function<void()>> idleTasks;
    bool quitPosted = false;
    int exitCode = 0;
    DialogHandle focusDialog = nullptr;
    int focusControl = 0;
};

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
