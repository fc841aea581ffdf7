// The application object: the start-up sequence and the message loop; implements LauncherApp.h.
#include "launcher/LauncherApp.h"

#include "launcher/GameData.h"
#include "launcher/GameStart.h"
#include "launcher/GuiText.h"
#include "locale/GameLocaleManager.h"
#include "mods/MisplacedMods.h"
#include "mods/ModManager.h"
#include "options/GameOptionManager.h"
#include "options/OptionAccess.h"
#include "support/Logger.h"
#include "support/StartupGuard.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <system_error>
#include <thread>
#include <utility>

namespace tarnwick::launcher {

namespace {

// The boxes of a start without a window: owned by no window, with the launcher's caption.
class WindowlessMessages : public ILauncherMessages {
public:
    WindowlessMessages(IWindowSystem& windows, std::string caption) : windows(windows), caption(std::move(caption)) {}
    void showErrorMessage(const std::string& text) override { windows.showErrorMessage(caption, text); }
    void showWarningMessage(const std::string& text) override { windows.showWarningMessage(caption, text); }

private:
    IWindowSystem& windows;
    std::string caption;
};

// Runs work on a thread of its own while this thread runs alongside, and returns once both
// are done; an exception of work is thrown here. Without a thread, work runs first.
void runBeside(const std::function<void()>& work, const std::function<void()>& alongside)
{
    std::exception_ptr failure;
    std::thread worker;
    try {
        worker = std::thread([&] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        work();
        alongside();
        return;
    }
    try {
        alongside();
    } catch (...) {
        worker.join();
        throw;
    }
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

// Says so, in launcher.log and in a box, when the active mod's folder could not be entered at
// the start (the game then starts without the mod). On the user-interface thread, once the
// start-up's data thread has ended.
void reportModFolderNotEntered(ILauncherMessages& messages)
{
    const std::string& folder = game::getModManager().getFolderNotEntered();
    if (folder.empty())
        return;
    // The launcher's log level admits nothing; this line is written all the same.
    util::Logger& log = util::Logger::getInstance();
    const int level = log.getLogLevel();
    log.setLogLevel(std::max(level, 1));
    log.error("The folder of the active mod cannot be entered, the game starts without the mod: " + folder);
    log.setLogLevel(level);
    messages.showWarningMessage(modFolderFailedText(folder));
}

} // namespace

std::string missingGameDataText(const std::string& directory)
{
    return "The game's data was not found in " + directory + ". Start the launcher from the game's folder.";
}

LauncherApp::LauncherApp(const LauncherBackend& backend, const std::vector<std::string>& arguments)
    : backend(backend)
{
    const LauncherArguments parsed = parseLauncherArguments(arguments);
    // The key is read only when it matters, and before the start-up's work, while the player
    // still holds it.
    mode = chooseStartMode(parsed, parsed.play && !parsed.help && backend.shell.isShiftKeyDown());
    // Written while the working directory is still the base directory, where the log lies.
    if (mode != StartMode::help)
        game::logMisplacedMods(game::getModManager());

    // The game's data: the packages mounted (their indexes made on threads of their own), the
    // check that this is a game's directory, the two option passes and the texts. Checked
    // before the options are loaded: the first pass would save an option file (and make its
    // folder) in a directory that is not a game's.
    const auto readGameData = [this] {
        mountGameData();
        gameDataFound = findGameData();
        if (!gameDataFound)
            return;
        // Destroying the first pass's manager saves the base directory's option file.
        loadOptionsAsAtStart(&game::GameOptionManager::destroyInstance);
        game::getLocaleManager();
    };
    // Who touches what during the start-up:
    // - the data reader (readGameData, on a thread of its own in dialog mode) owns the package
    //   manager's packages, the option manager and its value store, the locale manager and the
    //   process's working directory (it enters the active mod's folder) until the join below;
    // - this thread (the user-interface thread) builds the window meanwhile and touches none of
    //   them (util::WindowBuildScope: a checked build stops on such a call), and uses no
    //   relative path, so the reader's change of the working directory cannot reach it;
    // - the join hands all of it to this thread; afterwards the archive indexer and the later
    //   banks' loader are the only other threads, each handing over at its own wait
    //   (ZipPackage's index wait, DeferredBanks::waitBeforeUse / waitUntilLoaded).
    if (mode == StartMode::dialog) {
        // The window needs none of that data to be built, only to be shown: it is built unseen
        // on this thread while the data is read on another, and on two processors the two
        // overlap (with large packages, the waits for their indexes too).
        runBeside(readGameData, [this] {
            // Until the join the data objects belong to the reader: a checked build stops on
            // any call into them from here.
            const util::WindowBuildScope building;
            window = std::make_unique<LauncherWindow>(this->backend);
        });
    } else {
        readGameData();
    }
    if (!gameDataFound) {
        window.reset();
        backend.windows.discardTopLevelWindow();
        // The usage is shown all the same, in English.
        if (mode == StartMode::help)
            return;
        backend.windows.showErrorMessage(missingGameDataCaption, missingGameDataText(backend.shell.getCurrentDirectory()));
        return;
    }

    if (window) {
        window->show();
        reportModFolderNotEntered(*window);
        // The speech and subtitle texts are read once the window is on the screen: on a
        // thread of their own while the player looks at it, instead of competing with the
        // building of the window for the processor.
        backend.windows.runWhenIdle([] { game::getLocaleManager()->startRemainingBanksInBackground(); });
    }
}

LauncherApp::~LauncherApp()
{
    window.reset();
}

int LauncherApp::run()
{
    if (mode == StartMode::help) {
        // Without game data no text is looked up: that would load options in a directory that
        // is not a game's.
        backend.windows.showInformationMessage(windowlessCaption(), gameDataFound ? usageText() : usageFallbackText);
        return 0;
    }
    if (!gameDataFound)
        return missingGameDataExitCode;
    if (mode == StartMode::play)
        return playWithoutDialog();
    return backend.windows.run();
}

std::string LauncherApp::windowlessCaption() const
{
    return gameDataFound ? getGuiTextOr("launcher_window_caption", missingGameDataCaption) : missingGameDataCaption;
}

int LauncherApp::playWithoutDialog()
{
    WindowlessMessages messages(backend.windows, windowlessCaption());
    reportModFolderNotEntered(messages);
    const bool started =
        saveAndStartGame(backend.shell, &messages, game::getModManager().getActiveModIndex(),
                         game::getOptionInt(game::menuLanguageOptionId), game::getOptionInt(game::speechLanguageOptionId),
                         game::getOptionInt(game::subtitleLanguageOptionId));
    return started ? 0 : gameNotStartedExitCode;
}

} // namespace tarnwick::launcher
