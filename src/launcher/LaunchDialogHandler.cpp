// The launch dialog's handler: implements LaunchDialogHandler.h.
#include "launcher/LaunchDialogHandler.h"

#include "launcher/DisplayModes.h"
#include "launcher/GuiText.h"
#include "launcher/LauncherWindow.h"
#include "mods/ModManager.h"
#include "options/GameOption.h"
#include "options/GameOptionManager.h"
#include "parser/StringConversion.h"

namespace tarnwick::launcher {

namespace {

constexpr int speechLanguageId = 71;
constexpr int menuLanguageId = 72;
constexpr int subtitleLanguageId = 73;

int optionInt(int id)
{
    game::GameOption* option = game::GameOptionManager::getInstance().getOption(id);
    return option != nullptr ? option->getInt() : 0;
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
    const int menuLanguage = optionInt(menuLanguageId);
    const int speechLanguage = optionInt(speechLanguageId);
    const int subtitleLanguage = optionInt(subtitleLanguageId);

    if (message == msg::showWindow) {
        settings.load();
        initControls(dialog);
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
    case launchCommand: {
        readControls(dialog);
        game::GameOptionManager::getInstance().save();
        mods.returnToBaseDirectory();
        if (activeMod < 0) {
            start(gameExecutable, std::string());
        } else {
            start(gameExecutable, buildGameArguments(mods.getModFolderName(activeMod), menuLanguage,
                                                     speechLanguage, subtitleLanguage));
        }
        shell.postQuit(0);
        break;
    }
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

void LaunchDialogHandler::initControls(DialogHandle dialog)
{
    if (hasComboBox(dialog, languageCombo))
        fillLocalizedCombo(dialog, languageCombo, settings.getValueNames("Language"),
                           settings.getCurrentValue("Language"));
    if (hasComboBox(dialog, resolutionCombo))
        fillCombo(dialog, resolutionCombo, getResolutionList(shell.getDisplayModes()), getCurrentResolution());
    if (hasComboBox(dialog, graphicsDetailCombo))
        fillLocalizedCombo(dialog, graphicsDetailCombo, settings.getValueNames("GraphicsDetail"),
                           settings.getCurrentValue("GraphicsDetail"));
    if (hasComboBox(dialog, physicsQualityCombo))
        fillLocalizedCombo(dialog, physicsQualityCombo, settings.getValueNames("Physics Quality"),
                           settings.getCurrentValue("Physics Quality"));
    if (hasCheckBox(dialog, verticalSyncCheckBox))
        setCheckBox(dialog, verticalSyncCheckBox, settings.getCurrentValue("VSync"));
    if (hasCheckBox(dialog, physicsHardwareCheckBox))
        setCheckBox(dialog, physicsHardwareCheckBox, settings.getCurrentValue("Physics Hardware"));

    static const int localizedIds[] = {1054, 1053, 1055, 1056, 1,    2,    1026, 3,   1050,
                                       1034, 1040, 1035, 1036, 1024, 1025, 1057, 1029};
    for (int id : localizedIds)
        localizeControl(dialog, id);
}

void LaunchDialogHandler::readControls(DialogHandle dialog)
{
    if (hasComboBox(dialog, languageCombo))
        settings.setCurrentValue("Language", getComboValue(dialog, languageCombo));
    if (hasComboBox(dialog, resolutionCombo))
        applyResolution(controls, dialog, resolutionCombo);
    if (hasComboBox(dialog, graphicsDetailCombo))
        settings.setCurrentValue("GraphicsDetail", getComboValue(dialog, graphicsDetailCombo));
    if (hasComboBox(dialog, physicsQualityCombo))
        settings.setCurrentValue("Physics Quality", getComboValue(dialog, physicsQualityCombo));
    if (hasCheckBox(dialog, verticalSyncCheckBox))
        settings.setCurrentValue("VSync", getCheckBox(dialog, verticalSyncCheckBox));
    if (hasCheckBox(dialog, physicsHardwareCheckBox))
        settings.setCurrentValue("Physics Hardware", getCheckBox(dialog, physicsHardwareCheckBox));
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
