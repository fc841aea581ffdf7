// The advanced dialog's handler: implements AdvancedDialogHandler.h.
#include "launcher/AdvancedDialogHandler.h"

#include "launcher/LauncherWindow.h"

#include <cstring>

namespace tarnwick::launcher {

const AdvancedDialogHandler::Binding AdvancedDialogHandler::bindings[22] = {
    {"Fake Shadows Texture Quality", 1013, true},
    {"Lighting Level", 1018, true},
    {"Lighting Texture Quality", 1015, true},
    {"Particle Effects Level", 1016, true},
    {"Shadows Level", 1019, true},
    {"Shadows Texture Quality", 1020, true},
    {"Texture Detail Level", 1021, true},
    {"Anisotropic Filtering", 1014, true},
    {"Antialiasing", 1022, true},
    {"Misc", 1023, true},
    {"Fullscreen", 1024, false},
    {"Extra Gamma Effects", 1030, false},
    {"High Quality Lightmap", 1031, false},
    {"Render Glow", 1032, false},
    {"Weather Effects", 1033, false},
    {"CorpseDisapear", 1036, false},
    {"DistortionEffects", 1035, false},
    {"High Quality Video", 1027, false},
    {"ResetAfterLoad", 1028, false},
    {"Sounds", 1020, false},
    {"Eax", 1023, false},
    {"Multiple Input", 1025, false},
};

namespace {

// The check boxes are filled in this order (it differs from the binding order only in where
// "DistortionEffects" and "CorpseDisapear" stand, which has no visible effect).
const char* const checkBoxFillOrder[] = {
    "Fullscreen",      "Extra Gamma Effects", "High Quality Lightmap", "Render Glow",
    "Weather Effects", "DistortionEffects",   "CorpseDisapear",        "High Quality Video",
    "ResetAfterLoad",  "Sounds",              "Eax",                   "Multiple Input",
};

const int localizedIds[] = {1,    1029, 1041, 1042, 1043, 1038, 1044, 1045, 1046, 1047, 1048, 1049,
                            1024, 1033, 1031, 1030, 1032, 1035, 1036, 1027, 1028, 1020, 1023, 1025};

} // namespace

AdvancedDialogHandler::AdvancedDialogHandler(IControlBackend& controls) : DlgHandlerImpl(controls) {}

AdvancedDialogHandler::~AdvancedDialogHandler() = default;

std::intptr_t AdvancedDialogHandler::handleMessage(DialogHandle dialog, std::uint32_t message, FirstParam first,
                                                   SecondParam /*second*/)
{
    if (message == msg::showWindow) {
        settings.load();
        initControls(dialog);
        updateLocks(dialog);
    } else if (message == msg::command) {
        const int command = loWord(first);
        if (command == okCommand) {
            readControls(dialog);
            if (window != nullptr)
                window->showLaunchDialog();
        } else if (command == cancelCommand) {
            if (window != nullptr)
                window->showLaunchDialog();
        }
    }
    return 0;
}

void AdvancedDialogHandler::initControls(DialogHandle dialog)
{
    for (const Binding& binding : bindings) {
        if (binding.comboBox && hasComboBox(dialog, binding.control))
            fillLocalizedCombo(dialog, binding.control, settings.getValueNames(binding.setting),
                               settings.getCurrentValue(binding.setting));
    }
    for (const char* setting : checkBoxFillOrder) {
        for (const Binding& binding : bindings) {
            if (!binding.comboBox && std::strcmp(binding.setting, setting) == 0 &&
                hasCheckBox(dialog, binding.control))
                setCheckBox(dialog, binding.control, settings.getCurrentValue(binding.setting));
        }
    }
    for (int id : localizedIds)
        localizeControl(dialog, id);
}

void AdvancedDialogHandler::readControls(DialogHandle dialog)
{
    for (const Binding& binding : bindings) {
        // A locked control could change nothing; reading it would only ask read-only options
        // to change.
        if (settings.isLocked(binding.setting))
            continue;
        if (binding.comboBox) {
            if (hasComboBox(dialog, binding.control))
                settings.setCurrentValue(binding.setting, getComboValue(dialog, binding.control));
        } else if (hasCheckBox(dialog, binding.control)) {
            settings.setCurrentValue(binding.setting, getCheckBox(dialog, binding.control));
        }
    }
}

bool AdvancedDialogHandler::isPresent(DialogHandle dialog, const Binding& binding)
{
    return binding.comboBox ? hasComboBox(dialog, binding.control) : hasCheckBox(dialog, binding.control);
}

void AdvancedDialogHandler::updateLocks(DialogHandle dialog)
{
    for (const Binding& binding : bindings) {
        if (isPresent(dialog, binding))
            showLocked(dialog, binding.control, settings.isLocked(binding.setting));
    }
}

} // namespace tarnwick::launcher
