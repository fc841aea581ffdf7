// The advanced dialog's handler: texture detail, anisotropic filtering, antialiasing and the
// row of effect, sound and input switches; OK applies them, Cancel does not.
#pragma once

#include "launcher/DlgHandlerImpl.h"
#include "launcher/LauncherSettings.h"

namespace tarnwick::launcher {

class ILauncherWindow;

class AdvancedDialogHandler : public DlgHandlerImpl {
public:
    static constexpr int okCommand = 1;
    static constexpr int cancelCommand = 1029;

    // How a setting is shown: the control id and whether it is a combo box or a check box.
    struct Binding {
        const char* setting;
        int control;
        bool comboBox;
    };
    // The bindings in the order in which readControls applies them.
    static const Binding bindings[22];

    // controls must outlive the handler. Its settings start empty and are loaded on the
    // dialog's first show.
    explicit AdvancedDialogHandler(IControlBackend& controls);
    ~AdvancedDialogHandler() override;

    void setWindow(ILauncherWindow* launcherWindow) { window = launcherWindow; }
    LauncherSettings& getSettings() { return settings; }

    // show-window: load the settings (new ones only), fill the controls and show the locked
    // ones locked; command 1 (OK):
    // apply the controls, then back to the launch dialog; command 1029 (Cancel): back to the
    // launch dialog only. Always 0.
    std::intptr_t handleMessage(DialogHandle dialog, std::uint32_t message, FirstParam first,
                                SecondParam second) override;

    // Fills every bound control present in the dialog from the current options and localizes
    // the captions. A binding whose control is missing (or of another kind) is left out.
    void initControls(DialogHandle dialog);
    // Applies each bound control present in the dialog, in binding order, at once; a locked
    // one is left out (its options are all read-only).
    void readControls(DialogHandle dialog);
    // Disables each bound control present in the dialog whose values name only read-only
    // options, with the locked hint as tooltip; enables the others.
    void updateLocks(DialogHandle dialog);

private:
    bool isPresent(DialogHandle dialog, const Binding& binding);

    ILauncherWindow* window = nullptr;
    LauncherSettings settings;
};

} // namespace tarnwick::launcher
