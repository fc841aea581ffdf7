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

const LaunchDialogHandler::Binding LaunchDialogHandler::bindings[6] = {
    {"Language", languageCombo, BindingKind::localizedCombo},
    {nullptr, resolutionCombo, BindingKind::resolutionCombo},
    {"GraphicsDetail", graphicsDetailCombo, BindingKind::localizedCombo},
    {"Physics Quality", physicsQualityCombo, BindingKind::localizedCombo},
    {"VSync", verticalSyncCheckBox, BindingKind::checkBox},
    {"Physics Hardware", physicsHardwareCheckBox, BindingKind::checkBox},
};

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

LaunchDialogHandler::LaunchDialogHandler(IControlBackend& controls, IShell& shell)
    : DlgHandlerImpl(controls), shell(shell)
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
    game::ModManager& mods = game::getModManager();
    const int activeMod = mods.getActiveModIndex();
    const int menuLanguage = game::getOptionInt(game::menuLanguageOptionId);
    const int speechLanguage = game::getOptionInt(game::speechLanguageOptionId);
    const int subtitleLanguage = game::getOptionInt(game::subtitleLanguageOptionId);

    if (message == msg::showWindow) {
        settings.load();
        initControls(dialog);
        updateLocks(dialog);
        return 0;
    }
    if (message == msg::initDialog) {
        controls.setFocus(dialog, launchCommand);
        return 0;
    }
    if (message != msg::command)
        return 0;

    // Actions that end the launcher post the quit request after their start (and after any
    // failure box): the loop sees it only once the action is complete either way, and a quit
    // request posted before a message box would close that box at once.
    switch (loWord(first)) {
    case launchCommand:
        readControls(dialog);
        saveAndStartGame(shell, window, activeMod, menuLanguage, speechLanguage, subtitleLanguage);
        shell.postQuit(0);
        break;
    case cancelCommand:
        shell.postQuit(0);
        break;
    case updateCommand:
        mods.returnToBaseDirectory();
        if (!shell.runHidden(updaterCommand))
            reportStartFailure(updaterCommand);
        shell.postQuit(0);
        break;
    case languageCombo:
        if (hiWord(first) != notify::comboSelChange)
            break;
        readControls(dialog);
        game::GameOptionManager::getInstance().save();
        mods.returnToBaseDirectory();
        start(shell.getExecutablePath(), std::string());
        shell.postQuit(0);
        break;
    case advancedCommand:
        readControls(dialog);
        if (window != nullptr)
            window->showAdvancedDialog();
        break;
    case modChangeCommand:
        // The mod list is read only where the dialog has one: without it there is no choice
        // to store, and the active mod stays as it is.
        if (hasComboBox(dialog, modList))
            mods.setActiveMod(controls.comboGetCurrent(dialog, modList) - 1);
        mods.returnToBaseDirectory();
        start(launcherExecutable, std::string());
        shell.postQuit(0);
        break;
    case editorManualCommand:
        mods.returnToBaseDirectory();
        start(shell.fileExists("Editor Manual.rtf") ? "Editor Manual.rtf" : "EditorManual.rtf", std::string());
        mods.enterActiveModFolder();
        break;
    case editorCommand:
        mods.returnToBaseDirectory();
        start(shell.fileExists("Duskfield Editor.exe") ? "Duskfield Editor.exe" : "DuskfieldEditor.exe",
              std::string());
        shell.postQuit(0);
        break;
    default:
        break;
    }
    return 0;
}

bool LaunchDialogHandler::isPresent(DialogHandle dialog, const Binding& binding)
{
    return binding.kind == BindingKind::checkBox ? hasCheckBox(dialog, binding.control)
                                                 : hasComboBox(dialog, binding.control);
}

void LaunchDialogHandler::initControls(DialogHandle dialog)
{
    for (const Binding& binding : bindings) {
        if (!isPresent(dialog, binding))
            continue;
        switch (binding.kind) {
        case BindingKind::localizedCombo:
            fillLocalizedCombo(dialog, binding.control, settings.getValueNames(binding.setting),
                               settings.getCurrentValue(binding.setting));
            break;
        case BindingKind::resolutionCombo:
            fillCombo(dialog, binding.control, getResolutionList(shell.getDisplayModes()), getCurrentResolution());
            break;
        case BindingKind::checkBox:
            setCheckBox(dialog, binding.control, settings.getCurrentValue(binding.setting));
            break;
        }
    }

    static const int localizedIds[] = {1054, 1053, 1055, 1056, 1,    2,    1026, 3,   1050,
                                       1034, 1040, 1035, 1036, 1024, 1025, 1057, 1029};
    for (int id : localizedIds)
        localizeControl(dialog, id);
}

void LaunchDialogHandler::readControls(DialogHandle dialog)
{
    for (const Binding& binding : bindings) {
        // A locked control could change nothing; reading it would only ask read-only options
        // to change.
        if (!isPresent(dialog, binding) || isLocked(binding))
            continue;
        switch (binding.kind) {
        case BindingKind::localizedCombo:
            settings.setCurrentValue(binding.setting, getComboValue(dialog, binding.control));
            break;
        case BindingKind::resolutionCombo:
            applyResolution(controls, dialog, binding.control);
            break;
        case BindingKind::checkBox:
            settings.setCurrentValue(binding.setting, getCheckBox(dialog, binding.control));
            break;
        }
    }
}

bool LaunchDialogHandler::isLocked(const Binding& binding) const
{
    return binding.kind == BindingKind::resolutionCombo ? isResolutionLocked() : settings.isLocked(binding.setting);
}

void LaunchDialogHandler::updateLocks(DialogHandle dialog)
{
    for (const Binding& binding : bindings) {
        if (!isPresent(dialog, binding))
            continue;
        showLocked(dialog, binding.control, isLocked(binding));
    }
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
