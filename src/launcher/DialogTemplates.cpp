// The control tables of dialog templates 102 and 107: implements DialogTemplates.h.
#include "launcher/DialogTemplates.h"

namespace tarnwick::launcher {

namespace {

using K = ControlKind;
namespace L = launchIds;
namespace A = advancedIds;

// Each row lists the id, kind, locale key, x, y, width, height, visible and enabled, in that
// order. The two line rows add a ninth field, textSetByHandler, set to true. The update button is
// the only row that is both hidden and disabled. The hint line starts hidden and waits for
// updateLocks to show it.
DialogTemplate makeLaunchTemplate()
{
    // The last argument is the button that Esc stands for. Here it is cmd::cancel, since this
    // dialog has its own control 2 (L::cancel).
    return DialogTemplate{
        launchDialogTemplateId, 293, 199, "Verdana", 8,
        {
            {L::play, K::defaultPushButton, "launcher_launch", 210, 7, 76, 15, true, true},
            {L::cancel, K::pushButton, "launcher_cancel", 210, 23, 76, 15, true, true},
            {L::languageList, K::comboBox, "", 7, 63, 112, 76, true, true},
            {L::resolutionList, K::comboBox, "", 142, 104, 137, 93, true, true},
            {L::graphicsGroup, K::groupBox, "launcher_graphics_level", 7, 81, 279, 55, true, true},
            {L::graphicsDetailList, K::comboBox, "", 10, 103, 112, 70, true, true},
            {L::advancedButton, K::pushButton, "launcher_advanced", 210, 39, 76, 15, true, true},
            {L::languageLabel, K::staticText, "launcher_language", 7, 53, 79, 8, true, true},
            {L::graphicsDetailLabel, K::staticText, "launcher_gfx_detail_level", 10, 93, 110, 8, true, true},
            {L::resolutionLabel, K::staticText, "launcher_resolution", 142, 94, 101, 8, true, true},
            {-1, K::staticBitmap, "", 7, 6, 112, 41, true, true},
            {L::verticalSyncCheckBox, K::autoCheckBox, "launcher_vertical_sync", 10, 121, 101, 10, true, true},
            {L::update, K::pushButton, "launcher_update", 210, 55, 76, 15, false, false},
            {L::modLabel, K::staticText, "launcher_mod", 7, 142, 79, 8, true, true},
            {L::modList, K::comboBox, "", 7, 152, 112, 76, true, true},
            {L::editorButton, K::pushButton, "launcher_editor", 130, 151, 76, 15, true, true},
            {L::editorManualButton, K::pushButton, "launcher_editor_manual", 210, 151, 76, 15, true, true},
            {L::lockedHint, K::staticText, "launcher_hint_locked", 125, 49, 80, 30, false, true, true},
            {L::misplacedModsLine, K::staticText, "", 7, 168, 279, 24, false, true, true},
        },
        cmd::cancel};
}

// The advanced dialog has no control with id 2, so its last argument names A::cancel (1029) as the
// button that Esc clicks.
DialogTemplate makeAdvancedTemplate()
{
    // Ids 1020 and 1023 appear here only as the sounds and EAX check boxes. A lookup of either id
    // in this table therefore finds the check box, never a list.
    return DialogTemplate{
        advancedDialogTemplateId, 293, 199, "Verdana", 8,
        {
            {A::ok, K::defaultPushButton, "launcher_ok", 210, 7, 76, 15, true, true},
            {A::cancel, K::pushButton, "launcher_cancel", 210, 23, 76, 14, true, true},
            {A::restoreDefaultsButton, K::pushButton, "launcher_defaults", 210, 38, 76, 14, true, true},
            {A::extraGammaCheckBox, K::autoCheckBox, "launcher_extra_gamme_effects", 122, 66, 164, 10, true, true},
            {A::renderGlowCheckBox, K::autoCheckBox, "launcher_render_glow", 122, 79, 164, 10, true, true},
            {A::textureDetailList, K::comboBox, "", 7, 63, 109, 65, true, true},
            {A::textureDetailLabel, K::staticText, "launcher_texture_detail_level", 7, 53, 111, 8, true, true},
            {A::fullscreenCheckBox, K::autoCheckBox, "launcher_fullscreen", 122, 53, 164, 10, true, true},
            {A::distortionEffectsCheckBox, K::autoCheckBox, "launcher_distortion_effects", 122, 92, 164, 10, true, true},
            {A::anisotropicFilteringList, K::comboBox, "", 7, 90, 109, 65, true, true},
            {A::anisotropicFilteringLabel, K::staticText, "launcher_anisotrophic_filtering", 7, 80, 111, 8, true, true},
            {A::antialiasingList, K::comboBox, "", 7, 117, 109, 65, true, true},
            {A::antialiasingLabel, K::staticText, "launcher_antialiasing", 7, 107, 111, 8, true, true},
            {A::highQualityVideoCheckBox, K::autoCheckBox, "launcher_high_quality_video", 122, 105, 164, 10, true, true},
            {-1, K::staticBitmap, "", 7, 6, 112, 41, true, true},
            {A::soundsCheckBox, K::autoCheckBox, "launcher_sounds_enabled", 122, 118, 164, 10, true, true},
            {A::eaxCheckBox, K::autoCheckBox, "launcher_eax", 122, 131, 164, 10, true, true},
            {A::multipleMiceCheckBox, K::autoCheckBox, "launcher_multiple_mice", 122, 144, 164, 10, true, true},
            {A::lockedHint, K::staticText, "launcher_hint_locked", 7, 136, 109, 30, false, true, true},
        },
        A::cancel};
}

} // namespace

// The table is a function-local static, built once on the first call. The returned reference lasts
// for the program's life, which templates() relies on when it keeps its address.
const DialogTemplate& launchDialogTemplate()
{
    static const DialogTemplate table = makeLaunchTemplate();
    return table;
}

const DialogTemplate& advancedDialogTemplate()
{
    static const DialogTemplate table = makeAdvancedTemplate();
    return table;
}

// Launch comes before advanced, which is id order (102, then 107). Both pointers stay valid
// because they point at the function-local statics above.
const std::vector<const DialogTemplate*>& templates()
{
    static const std::vector<const DialogTemplate*> all{&launchDialogTemplate(), &advancedDialogTemplate()};
    return all;
}

// This is a linear search over the two templates. Any id that is neither 102 nor 107, such as 103,
// gives null.
const DialogTemplate* findDialogTemplate(int templateId)
{
    for (const DialogTemplate* dialog : templates()) {
        if (dialog->id == templateId)
            return dialog;
    }
    return nullptr;
}

// Returns the first row with the id. Each template has exactly one row with id -1, so -1 finds its
// logo bitmap. The pointer points into dialog.controls and lives as long as that vector.
const ControlTemplate* findControlTemplate(const DialogTemplate& dialog, int controlId)
{
    for (const ControlTemplate& control : dialog.controls) {
        if (control.id == controlId)
            return &control;
    }
    return nullptr;
}

// For the launch template, keys such as "launcher_launch" qualify. Combo and bitmap rows are left
// out by their empty text, misplacedModsLine by its empty text, and lockedHint by its flag.
std::vector<int> localizedControlIds(const DialogTemplate& dialog)
{
    std::vector<int> ids;
    for (const ControlTemplate& control : dialog.controls) {
        // Reading the first character needs a non-null text. Every row above uses a literal, with
        // "" standing for none.
        if (*control.text != '\0' && !control.textSetByHandler)
            ids.push_back(control.id);
    }
    return ids;
}

} // namespace tarnwick::launcher
