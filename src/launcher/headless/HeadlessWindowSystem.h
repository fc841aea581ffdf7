// The headless window system: the top-level window, the dialogs, the message boxes, the focus
// and a message loop over a queue of posted actions, all in memory; implements IWindowSystem.h.
#pragma once

#include "launcher/IWindowSystem.h"
#include "launcher/headless/HeadlessDialog.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace tarnwick::launcher::headless {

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

    bool createTopLevelWindow(const std::string& caption) override;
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

} // namespace tarnwick::launcher::headless
