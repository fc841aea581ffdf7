// The control tables of dialog templates 102 and 107.
#include "launcher/DialogTemplates.h"

namespace tarnwick::launcher {

namespace {

using K = ControlKind;

DialogTemplate makeLaunchTemplate()
{
    return DialogTemplate{
        launchDialogTemplateId, 293, 161, "Verdana", 8,
        {
            {1, K::defaultPushButton, "launcher_launch", 210, 7, 76, 15, true, true},
            {2, K::pushButton, "launcher_cancel", 210, 23, 76, 15, true, true},
            {1013, K::comboBox, "", 7, 63, 112, 76, true, true},
            {1018, K::comboBox, "", 142, 104, 137, 93, true, true},
            {1040, K::groupBox, "launcher_graphics_level", 7, 81, 279, 55, true, true},
            {1019, K::comboBox, "", 10, 103, 112, 70, true, true},
            {1026, K::pushButton, "launcher_advanced", 210, 39, 76, 15, true, true},
            {1034, K::staticText, "launcher_language", 7, 53, 79, 8, true, true},
            {1035, K::staticText, "launcher_gfx_detail_level", 10, 93, 110, 8, true, true},
            {1036, K::staticText, "launcher_resolution", 142, 94, 101, 8, true, true},
            {-1, K::staticBitmap, "", 7, 6, 112, 41, true, true},
            {1025, K::autoCheckBox, "launcher_vertical_sync", 10, 121, 101, 10, true, true},
            {3, K::pushButton, "launcher_update", 210, 55, 76, 15, false, false},
        },
        cmd::cancel};
}

DialogTemplate makeAdvancedTemplate()
{
    return DialogTemplate{
        advancedDialogTemplateId, 293, 161, "Verdana", 8,
        {
            {1, K::defaultPushButton, "launcher_ok", 210, 7, 76, 15, true, true},
            {1029, K::pushButton, "launcher_cancel", 210, 23, 76, 14, true, true},
            {1030, K::autoCheckBox, "launcher_extra_gamme_effects", 122, 66, 164, 10, true, true},
            {1032, K::autoCheckBox, "launcher_render_glow", 122, 79, 164, 10, true, true},
            {1021, K::comboBox, "", 7, 63, 109, 65, true, true},
            {1042, K::staticText, "launcher_texture_detail_level", 7, 53, 111, 8, true, true},
            {1024, K::autoCheckBox, "launcher_fullscreen", 122, 53, 164, 10, true, true},
            {1035, K::autoCheckBox, "launcher_distortion_effects", 122, 92, 164, 10, true, true},
            {1014, K::comboBox, "", 7, 90, 109, 65, true, true},
            {1038, K::staticText, "launcher_anisotrophic_filtering", 7, 80, 111, 8, true, true},
            {1022, K::comboBox, "", 7, 117, 109, 65, true, true},
            {1045, K::staticText, "launcher_antialiasing", 7, 107, 111, 8, true, true},
            {1027, K::autoCheckBox, "launcher_high_quality_video", 122, 105, 164, 10, true, true},
            {-1, K::staticBitmap, "", 7, 6, 112, 41, true, true},
            {1020, K::autoCheckBox, "launcher_sounds_enabled", 122, 118, 164, 10, true, true},
            {1023, K::autoCheckBox, "launcher_eax", 122, 131, 164, 10, true, true},
            {1025, K::autoCheckBox, "launcher_multiple_mice", 122, 144, 164, 10, true, true},
        },
        1029};
}

} // namespace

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

const std::vector<const DialogTemplate*>& templates()
{
    static const std::vector<const DialogTemplate*> all{&launchDialogTemplate(), &advancedDialogTemplate()};
    return all;
}

const DialogTemplate* findDialogTemplate(int templateId)
{
    for (const DialogTemplate* dialog : templates()) {
        if (dialog->id == templateId)
            return dialog;
    }
    return nullptr;
}

const ControlTemplate* findControlTemplate(const DialogTemplate& dialog, int controlId)
{
    for (const ControlTemplate& control : dialog.controls) {
        if (control.id == controlId)
            return &control;
    }
    return nullptr;
}

} // namespace tarnwick::launcher
