// The launch dialog's handler: language, resolution, graphics detail and vertical sync; Launch,
// Cancel, Advanced, the language change that restarts the launcher, and the commands of
// controls this template lacks (update, mod change, editor, editor manual).
#pragma once

#include "launcher/DlgHandlerImpl.h"
#include "launcher/IShell.h"
#include "launcher/LauncherSettings.h"

#include <string>

namespace tarnwick::launcher {

class ILauncherMessages;
class ILauncherWindow;

class LaunchDialogHandler : public DlgHandlerImpl {
public:
    // Commands this dialog acts on (low word of the command message's first parameter).
    static constexpr int launchCommand = 1;
    static constexpr int cancelCommand = 2;
    static constexpr int updateCommand = 3;
    static constexpr int languageCombo = 1013;
    static constexpr int resolutionCombo = 1018;
    static constexpr int graphicsDetailCombo = 1019;
    static constexpr int physicsQualityCombo = 1028;
    static constexpr int verticalSyncCheckBox = 1025;
    static constexpr int physicsHardwareCheckBox = 1029;
    static constexpr int advancedCommand = 1026;
    static constexpr int modList = 1049;
    static constexpr int modChangeCommand = 1050;
    static constexpr int editorManualCommand = 1055;
    static constexpr int editorCommand = 1056;

    // How a binding shows its setting: a combo box of localized value names, the resolution
    // combo box (options 500 and 501, not a setting), or a check box.
    enum class BindingKind { localizedCombo, resolutionCombo, checkBox };
    struct Binding {
        const char* setting; // null for the resolution
        int control;
        BindingKind kind;
    };
    // The bindings in the order in which initControls fills and readControls applies them.
    static const Binding bindings[6];

    static constexpr const char* gameExecutable = "velmora.exe";
    static constexpr const char* launcherExecutable = "velmora_launcher.exe";
    static constexpr const char* updaterCommand = "updater\\start_updater.bat";

    // controls and shell must outlive the handler. Its settings start empty.
    LaunchDialogHandler(IControlBackend& controls, IShell& shell);
    ~LaunchDialogHandler() override;

    // The window asked to switch to the advanced dialog and to show start failures; not owned.
    void setWindow(ILauncherWindow* launcherWindow) { window = launcherWindow; }
    LauncherSettings& getSettings() { return settings; }

    // Reads the active mod and the three language options first, then: show-window: load the
    // settings (new ones only), fill the controls and show the locked ones locked; init: focus
    // to Launch; commands as the class comment says. Launch warns when the options could not
    // be saved and starts the game all the same. Always 0.
    std::intptr_t handleMessage(DialogHandle dialog, std::uint32_t message, FirstParam first,
                                SecondParam second) override;

    // Fills every bound control present in the dialog from the current options and localizes
    // the captions. A binding whose control is missing (or of another kind) is left out.
    void initControls(DialogHandle dialog);
    // Applies each bound control present in the dialog, in binding order, at once; a locked
    // one is left out (its options are all read-only).
    void readControls(DialogHandle dialog);
    // Disables each bound control present in the dialog whose choices cannot change any
    // option (every option its values name is read-only; for the resolution, both screen
    // options), with the locked hint as tooltip; enables the others.
    void updateLocks(DialogHandle dialog);

    // The game's argument text for a mod folder and the three language values:
    // -mod=<folder> -menu_language=M -speech_language=S -subtitle_language=T. A folder name
    // holding a space, tab or double quote is quoted by the Windows command-line rules.
    static std::string buildGameArguments(const std::string& modFolder, int menuLanguage,
                                          int speechLanguage, int subtitleLanguage);

private:
    // Starts file through the shell; on failure shows the start-failure message box.
    void start(const std::string& file, const std::string& arguments);
    void reportStartFailure(const std::string& program);
    // Whether the dialog has the binding's control with the binding's kind.
    bool isPresent(DialogHandle dialog, const Binding& binding);
    // Whether every option the binding could change is read-only.
    bool isLocked(const Binding& binding) const;

    IShell& shell;
    ILauncherWindow* window = nullptr;
    LauncherSettings settings;
};

// What Play does once the dialog's choices are applied, also when the launcher is started to
// play without its dialog: saves the options (a warning box on messages when that fails; the
// game starts all the same), returns to the base directory and starts "velmora.exe", with no
// arguments without an active mod, otherwise with buildGameArguments of the active mod's folder
// and the three language values given (read before the choices were applied). A start that
// fails shows the start-failure box. Posts no quit request. messages may be null (no boxes).
void saveAndStartGame(IShell& shell, ILauncherMessages* messages, int activeMod, int menuLanguage,
                      int speechLanguage, int subtitleLanguage);

// The text of the start-failure message box: the GUI text of "launcher_error_start_failed", a
// space and the program's name; an English sentence naming the program when the key is missing.
std::string startFailureText(const std::string& program);

} // namespace tarnwick::launcher
