// The control tables of dialog templates 102 (launch) and 107 (advanced), one row per control:
// its id, kind, locale key (localized by the dialog's handler at each show), position and size
// in dialog units. The headless back end builds its dialogs from them; the Win32 resources are
// checked against them.
#pragma once

#include "launcher/IControlBackend.h"

#include <vector>

namespace tarnwick::launcher {

constexpr int launchDialogTemplateId = 102;
constexpr int advancedDialogTemplateId = 107;
constexpr int logoBitmapId = 109;
constexpr int launcherIconId = 114;

// The ids of the launch dialog's controls and commands, each named once. Ids are unique within
// one dialog only: the advanced dialog gives some of the same numbers to other controls.
namespace launchIds {
constexpr int play = 1; // the default button ("launcher_launch")
constexpr int cancel = 2;
constexpr int update = 3;
constexpr int languageList = 1013;
constexpr int resolutionList = 1018;
constexpr int graphicsDetailList = 1019;
constexpr int modLabel = 1024;
constexpr int verticalSyncCheckBox = 1025;
constexpr int advancedButton = 1026;
constexpr int physicsQualityList = 1028;      // bound to a setting; the template has no such control
constexpr int physicsHardwareCheckBox = 1029; // bound to a setting; the template has no such control
constexpr int languageLabel = 1034;
constexpr int graphicsDetailLabel = 1035;
constexpr int resolutionLabel = 1036;
constexpr int graphicsGroup = 1040;
constexpr int modList = 1049;
constexpr int modChangeCommand = 1050;
constexpr int editorManualButton = 1055;
constexpr int editorButton = 1056;
constexpr int lockedHint = 1061; // the locked hint as a line of text, shown while a control is locked
constexpr int misplacedModsLine = 1062; // below the mod list: mods installed the wrong way, when there are
} // namespace launchIds

// The ids of the advanced dialog's controls. 1020 and 1023 name a list and a check box each:
// the template holds only the check boxes, and a binding's kind tells which one it means.
namespace advancedIds {
constexpr int ok = 1;
constexpr int fakeShadowsTextureList = 1013;
constexpr int anisotropicFilteringList = 1014;
constexpr int lightingTextureList = 1015;
constexpr int particleEffectsList = 1016;
constexpr int lightingList = 1018;
constexpr int shadowsList = 1019;
constexpr int shadowsTextureList = 1020;
constexpr int soundsCheckBox = 1020;
constexpr int textureDetailList = 1021;
constexpr int antialiasingList = 1022;
constexpr int miscList = 1023;
constexpr int eaxCheckBox = 1023;
constexpr int fullscreenCheckBox = 1024;
constexpr int multipleMiceCheckBox = 1025;
constexpr int highQualityVideoCheckBox = 1027;
constexpr int resetAfterLoadCheckBox = 1028;
constexpr int cancel = 1029;
constexpr int extraGammaCheckBox = 1030;
constexpr int highQualityLightmapCheckBox = 1031;
constexpr int renderGlowCheckBox = 1032;
constexpr int weatherEffectsCheckBox = 1033;
constexpr int distortionEffectsCheckBox = 1035;
constexpr int corpseDisappearCheckBox = 1036;
constexpr int anisotropicFilteringLabel = 1038;
constexpr int textureDetailLabel = 1042;
constexpr int antialiasingLabel = 1045;
constexpr int restoreDefaultsButton = 1060;
constexpr int lockedHint = 1061; // the locked hint as a line of text, shown while a control is locked
} // namespace advancedIds

struct ControlTemplate {
    int id;            // -1 for the logo picture
    ControlKind kind;
    const char* text;  // locale key; "" for none
    int x, y, width, height; // dialog units; combo heights include the drop-down list
    bool visible;
    bool enabled;
    // The handler writes the text itself (the lock line), so it is not localized from its key.
    bool textSetByHandler = false;
};

struct DialogTemplate {
    int id;
    int width, height;        // 293 x 199 dialog units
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
// The ids of the template's controls whose text is a locale key for the handler to localize at
// each show, in template order: every control with a text, except those whose text the handler
// sets itself.
std::vector<int> localizedControlIds(const DialogTemplate& dialog);

} // namespace tarnwick::launcher
