// The launcher's game data packages: implements GameData.h.
#include "launcher/GameData.h"

#include "filesystem/FilePackageManager.h"
#include "filesystem/StandardPackage.h"
#include "filesystem/zip/ZipPackage.h"
#include "mods/ModManager.h"
#include "options/GameConfigs.h"
#include "options/GameOption.h"
#include "options/GameOptionManager.h"
#include "options/OptionAccess.h"

namespace tarnwick::launcher {

std::vector<MountedPackage> mountGameData()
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
    return {{"", 999, directory, true},
            {"data4.vdz", 4, data4, data4->isOpen()},
            {"data3.vdz", 3, data3, data3->isOpen()},
            {"data2.vdz", 2, data2, data2->isOpen()},
            {"data1.vdz", 1, data1, data1->isOpen()}};
}

bool findGameData()
{
    filesystem::FilePackageManager& files = filesystem::FilePackageManager::getInstance();
    return !files.getFile("data/locale/locales.txt").isEof() || !files.getFile("data/misc/launcher_conf.txt").isEof();
}

void loadOptionsAsAtStart(void (*releaseFirstPass)())
{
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
    // The store goes after the manager, so that the second pass starts from the built-in
    // definitions.
    releaseFirstPass();
    game::GameConfigs::destroyInstance();

    game::getModManager().enterActiveModFolder();

    // Second pass: with a mod active, its own option files now take effect.
    game::GameOptionManager::getInstance().load();
    game::setOptionInt(game::menuLanguageOptionId, menuLanguage);
    game::setOptionInt(game::speechLanguageOptionId, speechLanguage);
    game::setOptionInt(game::subtitleLanguageOptionId, subtitleLanguage);
}

} // namespace tarnwick::launcher
