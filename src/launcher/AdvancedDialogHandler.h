// The advanced dialog's handler: texture detail, anisotropic filtering, antialiasing and the
// row of effect, sound and input switches; OK applies them, Cancel does not.
#pragma once

#include "launcher/DialogTemplates.h"
#include "launcher/DlgHandlerImpl.h"

#include <vector>

namespace tarnwick::launcher {

class ILauncherWindow;

class AdvancedDialogHandler : public DlgHandlerImpl {
public:
    // The bound controls, in the order in which they are filled and applied (ids: advancedIds
    // in DialogTemplates.h).
    static const std::vector<ControlBinding>& bindingTable();

    // controls must outlive the handler. Its settings start empty and are loaded on the
    // dialog's first show.
    explicit AdvancedDialogHandler(IControlBackend& controls);
    ~AdvancedDialogHandler() override;

    void setWindow(ILauncherWindow* launcherWindow) { window = launcherWindow; }

    // show-window: load the settings (new ones only), fill the controls and show the locked
    // ones locked; command 1 (OK): apply the controls, then back to the launch dialog; command
    // 1029 (Cancel): back to the launch dialog only; command 1060 (Restore defaults): asks
    // Yes/No first, and on Yes fills the controls with the default settings (the controls'
    // unapplied changes are replaced too) and changes no option. OK after Yes restores the
    // defaults of every free option but the languages, then applies the controls (so the
    // player's changes after the restore win); Cancel after Yes leaves every option as it
    // was and fills the controls from them again. Always 0.
    std::intptr_t handleMessage(DialogHandle dialog, std::uint32_t message, FirstParam first,
                                SecondParam second) override;

private:
    void onOk(DialogHandle dialog);
    void onCancel(DialogHandle dialog);
    void onRestoreDefaults();

    ILauncherWindow* window = nullptr;
    // Yes was answered since the dialog was shown: the controls show the defaults, which OK
    // gives to the options.
    bool defaultsShown = false;
};

} // namespace tarnwick::launcher
