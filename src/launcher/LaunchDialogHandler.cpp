// The launch dialog's handler: implements LaunchDialogHandler.h.
#include "launcher/LaunchDialogHandler.h"

#include "filesystem/PathUtil.h"
#include "launcher/DisplayModes.h"
#include "launcher/GameStart.h"
#include "launcher/GuiText.h"
#include "launcher/ILauncherWindow.h"
#include "mods/MisplacedMods.h"
#include "mods/ModManager.h"
#include "options/GameOptionManager.h"
#include "options/OptionAccess.h"

namespace tarnwick::launcher {

namespace L = launchIds;

const std::vector<ControlBinding>& LaunchDialogHandler::bindingTable()
{
    static const std::vector<ControlBinding> table{
        {"Language", L::languageList, BindingKind::localizedList, L::languageLabel},
        {nullptr, L::resolutionList, BindingKind::resolutionList, L::resolutionLabel},
        {"GraphicsDetail", L::graphicsDetailList, BindingKind::localizedList, L::graphicsDetailLabel},
        {"Physics Quality", L::physicsQualityList, BindingKind::localizedList},
        {"VSync", L::verticalSyncCheckBox, BindingKind::checkBox},
        {"Physics Hardware", L::physicsHardwareCheckBox, BindingKind::checkBox},
    };
    return table;
}

std::string noModText()
{
    const std::string key = "launcher_no_mod";
    return hasGuiText(key) ? getGuiText(key) : "(no mod)";
}

LaunchDialogHandler::LaunchDialogHandler(IControlBackend& controls, IShell& shell)
    : DlgHandlerImpl(controls, bindingTable(), localizedControlIds(launchDialogTemplate()), &launchDialogTemplate()),
      shell(shell)
{
}

LaunchDialogHandler::~LaunchDialogHandler() = default;

std::intptr_t LaunchDialogHandler::handleMessage(DialogHandle dialog, std::uint32_t message, FirstParam first,
                                                 SecondParam /*second*/)
{
    if (message == msg::showWindow) {
        settings.load();
        initControls(dialog);
        updateLocks(dialog);
        fillModList(dialog);
        showMisplacedModsLine(dialog);
        showEditorButtons(dialog);
        languageChoice.reset(dialog);
        return 0;
    }
    if (message == msg::initDialog) {
        controls.setFocus(dialog, L::play);
        return 0;
    }
    if (message != msg::command || ending)
        return 0;

    // Read when a command arrives, not before: the dialog is created before the options are
    // loaded, and its other messages must not load them.
    const LaunchState state{game::getModManager().getActiveModIndex(), game::getOptionInt(game::menuLanguageOptionId),
                            game::getOptionInt(game::speechLanguageOptionId),
                            game::getOptionInt(game::subtitleLanguageOptionId)};
    switch (loWord(first)) {
    case L::play:
        onLaunchOrConfirm(dialog, state);
        break;
    case L::cancel:
        onCancel();
        break;
    case L::update:
        onUpdate();
        break;
    case L::languageList:
        languageChoice.onNotification(dialog, hiWord(first));
        break;
    case L::modList:
        modChoice.onNotification(dialog, hiWord(first));
        break;
    case L::advancedButton:
        onAdvanced(dialog);
        break;
    case L::modChangeCommand:
        onModChange(dialog);
        break;
    case L::editorManualButton:
        onEditorManual();
        break;
    case L::editorButton:
        onEditor();
        break;
    default:
        break;
    }
    return 0;
}

// Actions that end the launcher post the quit request after their start (and after any
// failure box): the loop sees it only once the action is complete either way, and a quit
// request posted before a message box would close that box at once.

void LaunchDialogHandler::onLaunch(DialogHandle dialog, const LaunchState& state)
{
    readControls(dialog);
    saveAndStartGame(shell, window, state.activeMod, state.menuLanguage, state.speechLanguage, state.subtitleLanguage);
    shell.postQuit(0);
    ending = true;
}

void LaunchDialogHandler::onCancel()
{
    shell.postQuit(0);
    ending = true;
}

void LaunchDialogHandler::onUpdate()
{
    game::getModManager().returnToBaseDirectory();
    if (!shell.runHidden(updaterCommand))
        reportStartFailure(updaterCommand);
    shell.postQuit(0);
    ending = true;
}

void LaunchDialogHandler::onLaunchOrConfirm(DialogHandle dialog, const LaunchState& state)
{
    const int focused = controls.getFocusedControl(dialog);
    if (languageChoice.confirmOnEnter(dialog, focused) || modChoice.confirmOnEnter(dialog, focused))
        return;
    onLaunch(dialog, state);
}

bool LaunchDialogHandler::isLanguageInEffect(const std::string& value) const
{
    const LauncherSetting* language = settings.find("Language");
    if (language == nullptr)
        return true;
    game::GameOptionManager& options = game::GameOptionManager::getInstance();
    bool inEffect = true;
    language->forEachEntry([&](std::size_t, const std::string& name, const game::OptionValueList& list) {
        inEffect = name != value || options.valuesMatch(list);
        return inEffect;
    });
    return inEffect;
}

void LaunchDialogHandler::changeLanguage(DialogHandle dialog)
{
    if (isLanguageInEffect(getComboValue(dialog, L::languageList))) {
        // Nothing changes (an entry such as "Mixed" names no values): the list shows again the
        // entry that matches the options.
        controls.comboSelectPrefix(dialog, L::languageList, getGuiText(settings.getCurrentValue("Language")));
        return;
    }
    game::ModManager& mods = game::getModManager();
    game::GameOptionManager& options = game::GameOptionManager::getInstance();
    readControls(dialog);
    options.save();
    // The languages are the player's in every folder: under a mod the base game's file takes
    // them too, and nothing else of it changes.
    if (!mods.getActiveModName().empty() && !mods.getBaseDirectory().empty())
        options.saveOptionsInto(mods.getBaseDirectory(), {game::menuLanguageOptionId, game::speechLanguageOptionId,
                                                          game::subtitleLanguageOptionId});
    mods.returnToBaseDirectory();
    start(shell.getExecutablePath(), std::string());
    shell.postQuit(0);
    ending = true;
}

void LaunchDialogHandler::onAdvanced(DialogHandle dialog)
{
    readControls(dialog);
    if (window != nullptr)
        window->showAdvancedDialog();
}

void LaunchDialogHandler::onModChange(DialogHandle dialog)
{
    game::ModManager& mods = game::getModManager();
    // The choices made in the dialog belong to the folder the options were loaded in (the
    // mod being left, or the base game).
    readControls(dialog);
    game::GameOptionManager::getInstance().save();
    // The mod list is read only where the dialog has one: without it there is no choice to
    // store, and the active mod stays as it is.
    if (hasComboBox(dialog, L::modList))
        mods.setActiveMod(controls.comboGetCurrent(dialog, L::modList) - 1);
    mods.returnToBaseDirectory();
    start(launcherExecutable, std::string());
    shell.postQuit(0);
    ending = true;
}

void LaunchDialogHandler::onEditorManual()
{
    game::ModManager& mods = game::getModManager();
    mods.returnToBaseDirectory();
    start(shell.fileExists("Editor Manual.rtf") ? "Editor Manual.rtf" : "EditorManual.rtf", std::string());
    mods.enterActiveModFolder();
}

void LaunchDialogHandler::onEditor()
{
    game::getModManager().returnToBaseDirectory();
    start(shell.fileExists("Duskfield Editor.exe") ? "Duskfield Editor.exe" : "DuskfieldEditor.exe", std::string());
    shell.postQuit(0);
    ending = true;
}

void LaunchDialogHandler::showControl(DialogHandle dialog, int id, bool shown)
{
    controls.setVisible(dialog, id, shown);
    controls.setEnabled(dialog, id, shown);
}

void LaunchDialogHandler::fillModList(DialogHandle dialog)
{
    if (!hasComboBox(dialog, L::modList))
        return;
    const game::ModManager& mods = game::getModManager();
    const int count = mods.getModCount();
    const auto exists = [this](const std::string& path) { return shell.fileExists(path); };
    showControl(dialog, L::modLabel, isControlOffered(L::modLabel, exists));
    showControl(dialog, L::modList, isControlOffered(L::modList, exists));
    controls.comboReset(dialog, L::modList);
    controls.comboAdd(dialog, L::modList, noModText());
    for (int i = 0; i < count; ++i) {
        const std::string name = mods.getModDisplayName(i);
        // Mods are ordered by display name, so a shared one sits next to its twin.
        const bool shared = name == mods.getModDisplayName(i - 1) || name == mods.getModDisplayName(i + 1);
        controls.comboAdd(dialog, L::modList, shared ? name + " (" + mods.getModFolderName(i) + ")" : name);
    }
    controls.comboSetCurrent(dialog, L::modList, mods.getActiveModIndex() + 1);
    modChoice.reset(dialog);
}

void LaunchDialogHandler::showMisplacedModsLine(DialogHandle dialog)
{
    const std::string line = game::misplacedModsLine(
        game::getModManager().getMisplacedMods(),
        [](const game::MisplacedModsText& text) { return getGuiTextOr(text.key, text.english); });
    // A static text would take a "&" in a file name for a mnemonic.
    std::string shown;
    for (const char c : line)
        shown += c == '&' ? std::string("&&") : std::string(1, c);
    controls.setControlText(dialog, L::misplacedModsLine, shown);
    controls.setVisible(dialog, L::misplacedModsLine, !line.empty());
}

void LaunchDialogHandler::showEditorButtons(DialogHandle dialog)
{
    const auto exists = [this](const std::string& path) { return shell.fileExists(path); };
    showControl(dialog, L::editorButton, isControlOffered(L::editorButton, exists));
    showControl(dialog, L::editorManualButton, isControlOffered(L::editorManualButton, exists));
}

bool LaunchDialogHandler::isControlOffered(int id, const std::function<bool(const std::string&)>& exists)
{
    const game::ModManager& mods = game::getModManager();
    const std::string& base = mods.getBaseDirectory();
    const auto inBase = [&](const char* file) { return exists(filesystem::joinPath(base, file)); };
    switch (id) {
    case L::modLabel:
    case L::modList:
        return mods.getModCount() > 0;
    case L::editorButton:
        return inBase("Duskfield Editor.exe") || inBase("DuskfieldEditor.exe");
    case L::editorManualButton:
        return inBase("Editor Manual.rtf") || inBase("EditorManual.rtf");
    default:
        return true;
    }
}

void LaunchDialogHandler::fillSpecial(DialogHandle dialog, const ControlBinding& binding)
{
    fillCombo(dialog, binding.control, getResolutionList(shell.getDisplayModes()), getCurrentResolution());
}

void LaunchDialogHandler::readSpecial(DialogHandle dialog, const ControlBinding& binding)
{
    applyResolution(controls, dialog, binding.control);
}

bool LaunchDialogHandler::isSpecialLocked(const ControlBinding& /*binding*/) const
{
    return isResolutionLocked();
}

void LaunchDialogHandler::start(const std::string& file, const std::string& arguments)
{
    if (!shell.execute(file, arguments))
        reportStartFailure(file);
}

void LaunchDialogHandler::reportStartFailure(const std::string& program)
{
    if (window != nullptr)
        window->showErrorMessage(startFailureText(program));
}

} // namespace tarnwick::launcher
