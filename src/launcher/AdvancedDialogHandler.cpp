// The advanced dialog's handler: implements AdvancedDialogHandler.h.
#include "launcher/AdvancedDialogHandler.h"

#include "launcher/GuiText.h"
#include "launcher/ILauncherWindow.h"

namespace tarnwick::launcher {

namespace A = advancedIds;

const std::vector<ControlBinding>& AdvancedDialogHandler::bindingTable()
{
    using K = BindingKind;
    // Built on the first call and kept for the program's lifetime, so the base class may hold on
    // to the reference. Each entry ties a settings name to a control id and says whether the
    // control is a localized list or a check box.
    static const std::vector<ControlBinding> table{
        {"Fake Shadows Texture Quality", A::fakeShadowsTextureList, K::localizedList},
        {"Lighting Level", A::lightingList, K::localizedList},
        {"Lighting Texture Quality", A::lightingTextureList, K::localizedList},
        {"Particle Effects Level", A::particleEffectsList, K::localizedList},
        {"Shadows Level", A::shadowsList, K::localizedList},
        {"Shadows Texture Quality", A::shadowsTextureList, K::localizedList},
        {"Texture Detail Level", A::textureDetailList, K::localizedList},
        {"Anisotropic Filtering", A::anisotropicFilteringList, K::localizedList},
        {"Antialiasing", A::antialiasingList, K::localizedList},
        {"Misc", A::miscList, K::localizedList},
        {"Fullscreen", A::fullscreenCheckBox, K::checkBox},
        {"Extra Gamma Effects", A::extraGammaCheckBox, K::checkBox},
        {"High Quality Lightmap", A::highQualityLightmapCheckBox, K::checkBox},
        {"Render Glow", A::renderGlowCheckBox, K::checkBox},
        {"Weather Effects", A::weatherEffectsCheckBox, K::checkBox},
        {"CorpseDisapear", A::corpseDisappearCheckBox, K::checkBox},
        {"DistortionEffects", A::distortionEffectsCheckBox, K::checkBox},
        {"High Quality Video", A::highQualityVideoCheckBox, K::checkBox},
        {"ResetAfterLoad", A::resetAfterLoadCheckBox, K::checkBox},
        {"Sounds", A::soundsCheckBox, K::checkBox},
        {"Eax", A::eaxCheckBox, K::checkBox},
        {"Multiple Input", A::multipleMiceCheckBox, K::checkBox},
    };
    return table;
}

// The base class gets the binding table and the localized control ids taken from the advanced
// dialog's template.
AdvancedDialogHandler::AdvancedDialogHandler(IControlBackend& controls)
    : DlgHandlerImpl(controls, bindingTable(), localizedControlIds(advancedDialogTemplate()))
{
}

AdvancedDialogHandler::~AdvancedDialogHandler() = default;

std::intptr_t AdvancedDialogHandler::handleMessage(DialogHandle dialog, std::uint32_t message, FirstParam first,
                                                   SecondParam /*second*/)
{
    // Each show reloads the settings before filling the controls, so the dialog starts from the
    // saved values. The locks are applied after the fill so that they act on the filled controls.
    if (message == msg::showWindow) {
        settings.load();
        initControls(dialog);
        updateLocks(dialog);
    } else if (message == msg::command) {
        // The command id is the low word of the first parameter; ids other than these three are
        // ignored.
        switch (loWord(first)) {
        case A::ok:
            onOk(dialog);
            break;
        case A::cancel:
            onCancel();
            break;
        case A::restoreDefaultsButton:
            onRestoreDefaults();
            break;
        default:
            break;
        }
    }
    // Every message gets 0, whether it was handled or not.
    return 0;
}

void AdvancedDialogHandler::onOk(DialogHandle dialog)
{
    // The controls are read into the settings before the dialog is left. Without a window the
    // values are still read, but the dialog stays.
    readControls(dialog);
    if (window != nullptr)
        window->showLaunchDialog();
}

void AdvancedDialogHandler::onRestoreDefaults()
{
    // Without a window nothing is asked. A No answer changes nothing; only Yes reaches
    // restoreDefaults.
    if (window != nullptr && window->askYesNo(confirmDefaultsText()))
        window->restoreDefaults();
}

void AdvancedDialogHandler::onCancel()
{
    // The controls are not read here, so edits made in the dialog are dropped.
    if (window != nullptr)
        window->showLaunchDialog();
}

} // namespace tarnwick::launcher
