// The launch dialog's handler: language, resolution, graphics detail and vertical sync; the mod
// list and the editor buttons; Launch, Cancel, Advanced; the language and mod changes that
// restart the launcher once the player confirms them; the updater command.
#pragma once

#include "launcher/DlgHandlerImpl.h"
#include "launcher/IShell.h"
#include "launcher/DialogTemplates.h"

#include <functional>
#include <string>

namespace tarnwick::launcher {

class ILauncherMessages;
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

    static constexpr const char* gameExecutable = "velmora.exe";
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
    // The language list (1013) and the mod list (1049) act only on a confirmed change: when
    // the drop-down list closes on another entry than it opened with (mouse or Enter), or,
    // after a change on the closed list with the arrow keys, when Enter is pressed on the list
    // (the Enter then does not launch) or the focus leaves the list. Esc on the open list puts
    // back the entry it opened with; a closing on the same entry does nothing. A language entry
    // whose option values all hold already changes nothing (no save, no restart), and the list
    // then shows the entry that matches the options again.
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

    // A list whose change takes effect only when the player confirms it.
    struct ListChoice {
        int list;                    // its control id
        int committed = comboError;  // the entry shown at the last show (the one in effect)
        int openedWith = comboError; // the entry when the drop-down list opened
        bool open = false;           // the drop-down list is open
        bool cancelled = false;      // the open list is closing without a choice (Esc)
    };

    // One method per command.
    void onLaunch(DialogHandle dialog, const LaunchState& state);
    // Command 1: Enter on a list with an unconfirmed change confirms it; anything else launches.
    void onLaunchOrConfirm(DialogHandle dialog, const LaunchState& state);
    // A notification of the language or the mod list.
    void onListNotification(DialogHandle dialog, ListChoice& choice, int notification);
    void confirm(DialogHandle dialog, ListChoice& choice);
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
    // The editor and its manual are offered only when their files are in the base directory.
    void showEditorButtons(DialogHandle dialog);
    void showControl(DialogHandle dialog, int id, bool shown);

    // Starts file through the shell; on failure shows the start-failure message box.
    void start(const std::string& file, const std::string& arguments);
    void reportStartFailure(const std::string& program);

    IShell& shell;
    ILauncherWindow* window = nullptr;
    ListChoice languageChoice{launchIds::languageList};
    ListChoice modChoice{launchIds::modList};
    bool ending = false; // the quit request is posted
};

// The text of the mod list's first entry: the GUI text of "launcher_no_mod", or "(no mod)".
std::string noModText();

// What Play does once the dialog's choices are applied, also when the launcher is started to
// play without its dialog: saves the options (a warning box on messages when that fails; the
// game starts all the same), returns to the base directory and starts "velmora.exe", with no
// arguments without an active mod, otherwise with buildGameArguments of the active mod's folder
// and the three language values given (read before the choices were applied). A start that
// fails shows the start-failure box. Posts no quit request. messages may be null (no boxes).
// Returns whether the game was started (a failed save does not count against it).
bool saveAndStartGame(IShell& shell, ILauncherMessages* messages, int activeMod, int menuLanguage,
                      int speechLanguage, int subtitleLanguage);

// The text of the start-failure message box: the GUI text of "launcher_error_start_failed", a
// space and the program's name; an English sentence naming the program when the key is missing.
std::string startFailureText(const std::string& program);

} // namespace tarnwick::launcher
