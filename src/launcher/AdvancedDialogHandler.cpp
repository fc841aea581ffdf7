// The advanced dialog's handler: implements AdvancedDialogHandler.h.
#include "launcher/AdvancedDialogHandler.h"

#include "launcher/GuiText.h"
#include "launcher/ILauncherWindow.h"

namespace tarnwick::launcher {

namespace A = advancedIds;

const std::vector<ControlBinding>& AdvancedDialogHandler::bindingTable()
{
    using K = BindingKind;
    static const std::vector<ControlBinding> table{
        {"Fake Shadows Texture Quality", A::fakeShadowsTextureList, K::localizedList},
        {"Lighting Level", A::lightingList, K::localizedList},
        {"Lighting Texture Quality", A::lightingTextureList, K::localizedList},
        {"Particle Effects Level", A::particleEffectsList, K::localizedList},
        {"Shadows Level", A::shadowsList, K::localizedList},
        {"Shadows Texture Quality", A::shadowsTextureList, K::localizedList},
        {"Texture Detail Level", A::textureDetailList, K::localizedList, A::textureDetailLabel},
        {"Anisotropic Filtering", A::anisotropicFilteringList, K::localizedList, A::anisotropicFilteringLabel},
        {"Antialiasing", A::antialiasingList, K::localizedList, A::antialiasingLabel},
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

AdvancedDialogHandler::AdvancedDialogHandler(IControlBackend& controls)
    : DlgHandlerImpl(controls, bindingTable(), localizedControlIds(advancedDialogTemplate()), &advancedDialogTemplate())
{
}

AdvancedDialogHandler::~AdvancedDialogHandler() = default;

std::intptr_t AdvancedDialogHandler::handleMessage(DialogHandle dialog, std::uint32_t message, FirstParam first,
                                                   SecondParam /*second*/)
{
    if (message == msg::showWindow) {
        defaultsShown = false;
        settings.load();
        initControls(dialog);
        updateLocks(dialog);
    } else if (message == msg::command) {
        switch (loWord(first)) {
        case A::ok:
            onOk(dialog);
            break;
        case A::cancel:
            onCancel(dialog);
            break;
        case A::restoreDefaultsButton:
            onRestoreDefaults();
            break;
        default:
            break;
        }
    }
    return 0;
}

void AdvancedDialogHandler::onOk(DialogHandle dialog)
{
    if (defaultsShown && window != nullptr)
        window->restoreDefaults();
    defaultsShown = false;
    readControls(dialog);
    if (window != nullptr)
        window->showLaunchDialog();
}

void AdvancedDialogHandler::onRestoreDefaults()
{
    if (window != nullptr && window->askYesNo(confirmDefaultsText())) {
        window->showDefaults();
        defaultsShown = true;
    }
}

void AdvancedDialogHandler::onCancel(DialogHandle dialog)
{
    // The controls show the defaults, which the options do not hold: they are filled from the
    // options again, so that no list keeps a default entry that matches none of them.
    if (defaultsShown)
        showRestoredOptions(dialog);
    defaultsShown = false;
    if (window != nullptr)
        window->showLaunchDialog();
}

} // namespace tarnwick::launcher
