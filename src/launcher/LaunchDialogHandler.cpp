// The launch dialog's handler: implements LaunchDialogHandler.h.
#include "launcher/LaunchDialogHandler.h"

#include "launcher/DisplayModes.h"
#include "launcher/GuiText.h"
#include "launcher/LauncherWindow.h"
#include "mods/ModManager.h"
#include "options/GameOptionManager.h"
#include "options/OptionAccess.h"
#include "options/UserFiles.h"
#include "parser/StringConversion.h"

namespace tarnwick::launcher {

namespace {

// The option file's path for the player: the current directory joined with the user-file
// path, in the directory's own separator style.
std::string optionFilePath(const std::string& directory)
{
    std::string file = game::getUserFilePath("config/options.txt");
    if (directory.empty())
        return file;
    const char separator = directory.find('\\') != std::string::npos ? '\\' : '/';
    for (char& c : file) {
        if (c == '/' || c == '\\')
            c = separator;
    }
    const char last = directory.back();
    return (last == '/' || last == '\\') ? directory + file : directory + separator + file;
}

// A text in double quotes by the rules Windows programs use to split their command line: every
// double quote escaped by a backslash, and the backslashes before a quote or before the closing
// quote doubled, so that the text comes back unchanged as (part of) one argument.
std::string quoteArgument(const std::string& argument)
{
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            quoted.append(backslashes * 2 + 1, '\\');
        } else {
            quoted.append(backslashes, '\\');
        }
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(backslashes * 2, '\\');
    quoted.push_back('"');
    return quoted;
}

} // namespace

namespace L = launchIds;

const std::vector<ControlBinding>& LaunchDialogHandler::bindingTable()
{
    static const std::vector<ControlBinding> table{
        {"Language", L::languageList, BindingKind::localizedList},
        {nullptr, L::resolutionList, BindingKind::resolutionList},
        {"GraphicsDetail", L::graphicsDetailList, BindingKind::localizedList},
        {"Physics Quality", L::physicsQualityList, BindingKind::localizedList},
        {"VSync", L::verticalSyncCheckBox, BindingKind::checkBox},
        {"Physics Hardware", L::physicsHardwareCheckBox, BindingKind::checkBox},
    };
    return table;
}

namespace {

// The controls whose texts are locale keys, in the order in which they are localized.
const std::vector<int>& captionIds()
{
    static const std::vector<int> ids{
        L::captionOnly1054, L::captionOnly1053, L::editorManualButton, L::editorButton,
        L::play,            L::cancel,          L::advancedButton,     L::update,
        L::modChangeCommand, L::languageLabel,  L::graphicsGroup,      L::graphicsDetailLabel,
        L::resolutionLabel, L::modLabel,        L::verticalSyncCheckBox, L::captionOnly1057,
        L::physicsHardwareCheckBox,
    };
    return ids;
}

} // namespace

void saveAndStartGame(IShell& shell, ILauncherMessages* messages, int activeMod, int menuLanguage,
                      int speechLanguage, int subtitleLanguage)
{
    if (!game::GameOptionManager::getInstance().save() && messages != nullptr)
        messages->showWarningMessage(saveFailedText(optionFilePath(shell.getCurrentDirectory())));
    game::ModManager& mods = game::getModManager();
    mods.returnToBaseDirectory();
    const std::string arguments =
        activeMod < 0 ? std::string()
                      : LaunchDialogHandler::buildGameArguments(mods.getModFolderName(activeMod), menuLanguage,
                                                                speechLanguage, subtitleLanguage);
    if (!shell.execute(LaunchDialogHandler::gameExecutable, arguments) && messages != nullptr)
        messages->showErrorMessage(startFailureText(LaunchDialogHandler::gameExecutable));
}

std::string startFailureText(const std::string& program)
{
    const std::string key = "launcher_error_start_failed";
    if (hasGuiText(key))
        return getGuiText(key) + " " + program;
    return "The program could not be started: " + program;
}

std::string noModText()
{
    const std::string key = "launcher_no_mod";
    return hasGuiText(key) ? getGuiText(key) : "(no mod)";
}

LaunchDialogHandler::LaunchDialogHandler(IControlBackend& controls, IShell& shell)
    : DlgHandlerImpl(controls, bindingTable(), captionIds()), shell(shell)
{
}

LaunchDialogHandler::~LaunchDialogHandler() = default;

std::string LaunchDialogHandler::buildGameArguments(const std::string& modFolder, int menuLanguage,
                                                    int speechLanguage, int subtitleLanguage)
{
    // A folder name with a space, tab or double quote would split into several arguments:
    // quoted, -mod="my mod" reaches the game as the one argument -mod=my mod.
    const bool needsQuotes = modFolder.find_first_of(" \t\"") != std::string::npos;
    return "-mod=" + (needsQuotes ? quoteArgument(modFolder) : modFolder) + " -menu_language=" + util::convertToString(menuLanguage) +
           " -speech_language=" + util::convertToString(speechLanguage) +
           " -subtitle_language=" + util::convertToString(subtitleLanguage);
}

std::intptr_t LaunchDialogHandler::handleMessage(DialogHandle dialog, std::uint32_t message, FirstParam first,
                                                 SecondParam /*second*/)
{
    if (message == msg::showWindow) {
        settings.load();
        initControls(dialog);
        updateLocks(dialog);
        fillModList(dialog);
        showEditorButtons(dialog);
        languageChoice = ListChoice{L::languageList, controls.comboGetCurrent(dialog, L::languageList)};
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
        onListNotification(dialog, languageChoice, hiWord(first));
        break;
    case L::modList:
        onListNotification(dialog, modChoice, hiWord(first));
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
    for (ListChoice* choice : {&languageChoice, &modChoice}) {
        if (focused == choice->list && !choice->open &&
            controls.comboGetCurrent(dialog, choice->list) != choice->committed) {
            confirm(dialog, *choice);
            return;
        }
    }
    onLaunch(dialog, state);
}

void LaunchDialogHandler::onListNotification(DialogHandle dialog, ListChoice& choice, int notification)
{
    const int current = controls.comboGetCurrent(dialog, choice.list);
    switch (notification) {
    case notify::comboDropDown:
        choice.open = true;
        choice.cancelled = false;
        choice.openedWith = current;
        break;
    case notify::comboSelEndCancel:
        choice.cancelled = choice.open;
        break;
    case notify::comboCloseUp:
        if (!choice.open)
            break;
        choice.open = false;
        if (choice.cancelled) {
            // Esc: the list shows again what it showed when it opened.
            if (current != choice.openedWith)
                controls.comboSetCurrent(dialog, choice.list, choice.openedWith);
        } else if (current != choice.openedWith) {
            confirm(dialog, choice);
        }
        break;
    case notify::comboKillFocus:
        if (choice.open) {
            choice.open = false;
            controls.comboSetCurrent(dialog, choice.list, choice.openedWith);
        }
        // A hidden dialog (the window closing, the other dialog shown) confirms nothing.
        if (controls.comboGetCurrent(dialog, choice.list) != choice.committed &&
            controls.isVisible(dialog, choice.list))
            confirm(dialog, choice);
        break;
    default:
        // A change on the closed list waits for Enter or the focus leaving the list.
        break;
    }
}

void LaunchDialogHandler::confirm(DialogHandle dialog, ListChoice& choice)
{
    if (&choice == &modChoice) {
        onModChange(dialog);
    } else {
        changeLanguage(dialog);
    }
    // A change that did nothing is the one in effect now.
    if (!ending)
        choice.committed = controls.comboGetCurrent(dialog, choice.list);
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
    if (isLanguageInEffect(getComboValue(dialog, L::languageList)))
        return;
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
    modChoice = ListChoice{L::modList, controls.comboGetCurrent(dialog, L::modList)};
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
    const auto inBase = [&](const char* file) {
        if (base.empty())
            return exists(file);
        const char separator = base.find('\\') != std::string::npos ? '\\' : '/';
        const char last = base.back();
        return exists((last == '/' || last == '\\') ? base + file : base + separator + file);
    };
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
