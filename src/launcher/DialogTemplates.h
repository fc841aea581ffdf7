// The control tables of dialog templates 102 (launch) and 107 (advanced): ids, kinds, locale
// keys, positions and sizes in dialog units. The headless back end builds its dialogs from
// them; the Win32 resources are checked against them.
#pragma once

#include "launcher/IControlBackend.h"

#include <vector>

namespace tarnwick::launcher {

constexpr int launchDialogTemplateId = 102;
constexpr int advancedDialogTemplateId = 107;
constexpr int logoBitmapId = 109;
constexpr int launcherIconId = 114;

struct ControlTemplate {
    int id;            // -1 for the logo picture
    ControlKind kind;
    const char* text;  // locale key; "" for none
    int x, y, width, height; // dialog units; combo heights include the drop-down list
    bool visible;
    bool enabled;
};

struct DialogTemplate {
    int id;
    int width, height;        // 293 x 161 dialog units
    const char* fontName;     // "Verdana"
    int fontPointSize;        // 8
    std::vector<ControlTemplate> controls; // each control once; launcher.rc gives the tab order
    // The button whose command the Esc key stands for: the dialog manager sends command 2, and a
    // dialog without a control 2 (the advanced dialog) treats that as a click on this button.
    int cancelButtonId = cmd::cancel;
};

// The two templates; templates() lists them in id order.
const DialogTemplate& launchDialogTemplate();
const DialogTemplate& advancedDialogTemplate();
const std::vector<const DialogTemplate*>& templates();
// The template with this id, or null.
const DialogTemplate* findDialogTemplate(int templateId);
// The control with this id in the template, or null. For id -1 the logo picture.
const ControlTemplate* findControlTemplate(const DialogTemplate& dialog, int controlId);

} // namespace tarnwick::launcher
