// The launch dialog's handler: language, resolution, graphics detail and vertical sync; Launch,
// Cancel, Advanced, the language change that restarts the launcher, and the commands of
// controls this template lacks (update, mod change, editor, editor manual).
#pragma once

#include "launcher/DlgHandlerImpl.h"
#include "launcher/IShell.h"
#include "launcher/DialogTemplates.h"

#include <string>

namespace tarnwick::launcher {

class ILauncherWindow;

class LaunchDialogHandler : public DlgHandlerImpl {
public:
    // The bound controls, in the order in which they are filled and applied (ids: launchIds in
    // DialogTemplates.h). The resolution list is a special kind filled through the hooks.
    static const std::vector<ControlBinding>& bindingTable();

    static constexpr const char* gameExecutable = "velmora.exe";
    static constexpr const char* launcherExecutable = "velmora_launcher.exe";
    static constexpr const char* updaterCommand = "updater\\start_updater.bat";

    // controls and shell must outlive the handler. Its settings start empty.
    LaunchDialogHandler(IControlBackend& controls, IShell& shell);
    ~LaunchDialogHandler() override;

    // The window asked to switch to the advanced dialog and to show start failures; not owned.
    void setWindow(ILauncherWindow* launcherWindow) { window = launcherWindow; }

    // Reads the active mod and the three language options first, then: show-window: load the
    // settings (new ones only), fill the controls and show the locked ones locked; init: focus
    // to Launch; commands as the class comment says. Launch warns when the options could not
    // be saved and starts the game all the same. Always 0.
    std::intptr_t handleMessage(DialogHandle dialog, std::uint32_t message, FirstParam first,
                                SecondParam second) override;

    // The game's argument text for a mod folder and the three language values:
    // -mod=<folder> -menu_language=M -speech_language=S -subtitle_language=T. A folder name
    // holding a space, tab or double quote is quoted by the Windows command-line rules.
    static std::string buildGameArguments(const std::string& modFolder, int menuLanguage,
                                          int speechLanguage, int subtitleLanguage);

protected:
    // The resolution list: filled from the shell's display modes, applied to options 500 and
    // 501, locked when both screen options are read-only.
    void fillSpecial(DialogHandle dialog, const ControlBinding& binding) override;
    void readSpecial(DialogHandle dialog, const ControlBinding& binding) override;
    bool isSpecialLocked(const ControlBinding& binding) const override;

private:
    // What every message reads first: the active mod and the three language options.
    struct LaunchState {
        int activeMod;
        int menuLanguage;
        int speechLanguage;
        int subtitleLanguage;
    };

    // One method per command.
    void onLaunch(DialogHandle dialog, const LaunchState& state);
    void onCancel();
    void onUpdate();
    void onLanguageList(DialogHandle dialog, int notification);
    void onAdvanced(DialogHandle dialog);
    void onModChange(DialogHandle dialog);
    void onEditorManual();
    void onEditor();

    // Starts file through the shell; on failure shows the start-failure message box.
    void start(const std::string& file, const std::string& arguments);
    void reportStartFailure(const std::string& program);
    // The warning box about an option file that could not be written (path: the file in the
    // current directory).
    void reportSaveFailure();
    IShell& shell;
    ILauncherWindow* window = nullptr;
};

// The text of the start-failure message box: the GUI text of "launcher_error_start_failed", a
// space and the program's name; an English sentence naming the program when the key is missing.
std::string startFailureText(const std::string& program);

} // namespace tarnwick::launcher
