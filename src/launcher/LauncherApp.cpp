// The application object: the start-up sequence and the message loop; implements LauncherApp.h.
#include "launcher/LauncherApp.h"

#include "filesystem/FilePackageManager.h"
#include "filesystem/StandardPackage.h"
#include "filesystem/ZipPackage.h"
#include "mods/ModManager.h"
#include "options/GameConfigs.h"
#include "options/GameOptionManager.h"
#include "options/OptionAccess.h"

namespace tarnwick::launcher {

namespace {

// Loose files of the game directory override every archive; a higher-numbered archive
// overrides a lower one.
void mountGameData()
{
    filesystem::FilePackageManager& files = filesystem::FilePackageManager::getInstance();
    auto directory = std::make_shared<filesystem::StandardPackage>();
    auto data1 = std::make_shared<filesystem::ZipPackage>("data1.vdz");
    auto data2 = std::make_shared<filesystem::ZipPackage>("data2.vdz");
    auto data3 = std::make_shared<filesystem::ZipPackage>("data3.vdz");
    auto data4 = std::make_shared<filesystem::ZipPackage>("data4.vdz");
    files.addPackage(directory, 999);
    files.addPackage(data1, 1);
    files.addPackage(data2, 2);
    files.addPackage(data3, 3);
    files.addPackage(data4, 4);
}

// A game directory has its locale list or its launcher configuration, loose or packed.
bool findGameData()
{
    filesystem::FilePackageManager& files = filesystem::FilePackageManager::getInstance();
    return !files.getFile("data/locale/locales.txt").isEof() || !files.getFile("data/misc/launcher_conf.txt").isEof();
}

} // namespace

std::string missingGameDataText(const std::string& directory)
{
    return "The game's data was not found in " + directory + ". Start the launcher from the game's folder.";
}

LauncherApp::LauncherApp(const LauncherBackend& backend) : backend(backend)
{
    mountGameData();
    // Checked before the options are loaded: the first pass would save an option file (and
    // make its folder) in a directory that is not a game's.
    gameDataFound = findGameData();
    if (!gameDataFound) {
        backend.windows.showErrorMessage(missingGameDataCaption, missingGameDataText(backend.shell.getCurrentDirectory()));
        return;
    }

    // First pass in the base directory, only to keep the player's three language choices.
    int menuLanguage = 0;
    int speechLanguage = 0;
    int subtitleLanguage = 0;
    {
        game::GameOptionManager::getInstance().load();
        menuLanguage = game::getOptionInt(game::menuLanguageOptionId);
        speechLanguage = game::getOptionInt(game::speechLanguageOptionId);
        subtitleLanguage = game::getOptionInt(game::subtitleLanguageOptionId);
    }
    // Destroying the manager saves the base directory's option file; the store goes next so
    // that the second pass starts from the built-in definitions.
    game::GameOptionManager::destroyInstance();
    game::GameConfigs::destroyInstance();

    game::getModManager().enterActiveModFolder();

    // Second pass: with a mod active, its own option files now take effect.
    game::GameOptionManager::getInstance().load();
    game::setOptionInt(game::menuLanguageOptionId, menuLanguage);
    game::setOptionInt(game::speechLanguageOptionId, speechLanguage);
    game::setOptionInt(game::subtitleLanguageOptionId, subtitleLanguage);

    window = std::make_unique<LauncherWindow>(backend);
}

LauncherApp::~LauncherApp()
{
    window.reset();
}

int LauncherApp::run()
{
    if (!gameDataFound)
        return missingGameDataExitCode;
    return backend.windows.run();
}

} // namespace tarnwick::launcher
