// The launch dialog's handler: language, resolution, graphics detail and vertical sync; the mod
// list and the editor buttons; Launch, Cancel, Advanced; the language and mod changes that
// restart the launcher once the player confirms them; the updater command. Play starts the game
// through GameStart.h; the two lists confirm their changes through ConfirmedList.h.
#pragma once

#include "launcher/ConfirmedList.h"
#include "launcher/DialogTemplates.h"
#include "launcher/DlgHandlerImpl.h"
#include "launcher/IShell.h"

#include <functional>
#include <string>

namespace tarnwick::launcher {

class ILauncherWindow;

class LaunchDialogHandler : public DlgHandlerImpl {
public:
    // The bound controls, in the order in which they are filled and applied (ids: launchIds in
    // DialogTemplates.h). The resolution list is a special kind filled through the hooks.
    static const std::vector<ControlBinding>& bindingTable();

    // Whether the launch dialog offers an optional control: the mod label and list only when a
    // mod is installed, the editor button (manual button) only when "Duskfield Editor.exe" or
    // "DuskfieldEditor.exe" ("Editor Manual.rtf" or "EditorManual.rtf") is in the base
    // directory, which exists is asked about with full paths. Every other control: true.
    static bool isControlOffered(int id, const std::function<bool(const std::string&)>& exists);

    static constexpr const char* launcherExecutable = "velmora_launcher.exe";
    static constexpr const char* updaterCommand = "updater\\start_updater.bat";

    // controls and shell must outlive the handler. Its settings start empty.
    LaunchDialogHandler(IControlBackend& controls, IShell& shell);
    ~LaunchDialogHandler() override;

    // The window asked to switch to the advanced dialog and to show start failures; not owned.
    void setWindow(ILauncherWindow* launcherWindow) { window = launcherWindow; }

    // Reads the active mod and the three language options first, then: show-window: load the
    // settings (new ones only), fill the controls, show the locked ones locked, fill the mod
    // list and show the mod row and the editor buttons only where they have something to
    // offer; init: focus to Launch; commands as the class comment says. Launch warns when the
    // options could not be saved and starts the game all the same. Once an action has posted
    // the quit request, later commands do nothing. Always 0.
    //
    // The language list (1013) and the mod list (1049) act only on a confirmed change
    // (ConfirmedList.h); Enter on a list with an unconfirmed change confirms it and does not
    // launch. A language entry whose option values all hold already changes nothing (no save,
    // no restart).
    std::intptr_t handleMessage(DialogHandle dialog, std::uint32_t message, FirstParam first,
                                SecondParam second) override;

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
    // Command 1: Enter on a list with an unconfirmed change confirms it; anything else launches.
    void onLaunchOrConfirm(DialogHandle dialog, const LaunchState& state);
    // The confirmed language change: save, restart in the base directory. Under a mod the base
    // directory's option file takes the three new language values too.
    void changeLanguage(DialogHandle dialog);
    // Whether every option value of the language entry holds already.
    bool isLanguageInEffect(const std::string& value) const;
    void onCancel();
    void onUpdate();
    void onAdvanced(DialogHandle dialog);
    void onModChange(DialogHandle dialog);
    void onEditorManual();
    void onEditor();

    // Entry 0 "(no mod)", then every installed mod by display name (with its folder when two
    // share a name), the active one current; label and list hidden and disabled without mods.
    void fillModList(DialogHandle dialog);
    // The line below the mod list naming the first entry of "mods" that is a mod installed the
    // wrong way and how many more there are; shown only when there is one.
    void showMisplacedModsLine(DialogHandle dialog);
    // The editor and its manual are offered only when their files are in the base directory.
    void showEditorButtons(DialogHandle dialog);
    void showControl(DialogHandle dialog, int id, bool shown);

    // Starts file through the shell; on failure shows the start-failure message box.
    void start(const std::string& file, const std::string& arguments);
    void reportStartFailure(const std::string& program);

    IShell& shell;
    ILauncherWindow* window = nullptr;
    bool ending = false; // the quit request is posted
    // The confirmed changes go on only while the launcher does.
    ConfirmedList languageChoice{controls, launchIds::languageList, [this](DialogHandle dialog) {
                                     changeLanguage(dialog);
                                     return !ending;
                                 }};
    ConfirmedList modChoice{controls, launchIds::modList, [this](DialogHandle dialog) {
                                onModChange(dialog);
                                return !ending;
                            }};
};

// The text of the mod list's first entry: the GUI text of "launcher_no_mod", or "(no mod)".
std::string noModText();

} // namespace tarnwick::launcher
