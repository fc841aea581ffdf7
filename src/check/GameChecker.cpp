// The checker's runs over a game directory: implements GameChecker.h.
#include "check/GameChecker.h"

#include "check/Checks.h"
#include "check/Suggestion.h"
#include "filesystem/FilePackageManager.h"
#include "launcher/GameData.h"
#include "launcher/LauncherApp.h"
#include "locale/GameLocaleManager.h"
#include "mods/ModManager.h"
#include "options/GameConfigs.h"
#include "options/GameOptionManager.h"
#include "support/Logger.h"

#include <algorithm>
#include <exception>
#include <filesystem>

namespace tarnwick::check {

namespace {

namespace fs = std::filesystem;

// What a fresh launcher process starts without. The option manager goes without saving.
void resetProcessState()
{
    game::GameOptionManager::discardInstance();
    game::GameConfigs::destroyInstance();
    game::destroyLocaleManagerForTesting();
    filesystem::FilePackageManager::getInstance().removeAllPackages();
    util::Logger::destroyInstance();
}

// The distinct folders of the installed mods, in the mod manager's order.
std::vector<std::string> installedModFolders()
{
    std::vector<std::string> folders;
    game::ModManager& mods = game::getModManager();
    for (int i = 0; i < mods.getModCount(); ++i) {
        const std::string folder = mods.getModFolderName(i);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    }
    return folders;
}

// One start of the launcher in the game directory with the given active mod (activeFile: as
// "mods/active.txt" says), checking every file it reads. The first run also checks the mods
// and the packages. Returns false when the directory holds no game data (reported once).
bool checkOneRun(const fs::path& gameDirectory, bool overrideMod, const std::string& modFolder, bool firstRun,
                 Findings& findings)
{
    resetProcessState();
    fs::current_path(gameDirectory);
    game::ModManager& mods = game::getModManager();
    mods.reinitialize();

    CheckContext context;
    context.gameDirectory = gameDirectory;
    context.findings = &findings;
    findings.setActiveMod(std::string());

    context.packages = launcher::mountGameData();
    if (firstRun && !launcher::findGameData()) {
        findings.error(".", "", "no-game-data",
                       "neither data/locale/locales.txt nor data/misc/launcher_conf.txt is here, loose or in "
                       "data1.vdz to data4.vdz: the launcher says \"" +
                           launcher::missingGameDataText(gameDirectory.string()) +
                           "\" and does not start; run the check in the game's folder (where velmora.exe is), or "
                           "restore the data packages from the game's installation");
        return false;
    }
    if (firstRun) {
        checkMods(context);
        checkPackages(context);
    }
    if (overrideMod)
        mods.setActiveModName(modFolder);

    // The option files of the base directory, read by the first pass of the start-up sequence
    // whatever mod is active.
    checkOptionFiles(context);
    const fs::path base = fs::current_path();
    launcher::loadOptionsAsAtStart(&game::GameOptionManager::discardInstance);
    // Entering the mod's folder may have failed, which deactivates the mod.
    findings.setActiveMod(mods.getActiveModName());
    if (fs::current_path() != base) {
        checkOptionFiles(context);
        checkModPackages(context);
    }

    const LocaleResult locale = checkLocale(context);
    const std::set<std::string> valueTexts = checkLauncherSettings(context, locale);
    checkTranslations(context, locale, valueTexts);
    return true;
}

// The runs a request asks for; fills the report's mod counts.
void runRequest(const fs::path& gameDirectory, const CheckRequest& request, Findings& findings, CheckReport& report)
{
    game::ModManager& mods = game::getModManager();
    const std::vector<std::string> folders = installedModFolders();
    report.modsInstalled = static_cast<int>(folders.size());
    switch (request.mods) {
    case CheckRequest::Mods::activeFile:
        report.gameDataFound = checkOneRun(gameDirectory, false, std::string(), true, findings);
        report.modsChecked = mods.getActiveModIndex() >= 0 ? 1 : 0;
        return;
    case CheckRequest::Mods::none:
        report.gameDataFound = checkOneRun(gameDirectory, true, std::string(), true, findings);
        return;
    case CheckRequest::Mods::one: {
        // In any letter case, as the launcher takes the name in "mods/active.txt".
        const std::string folder = installedModFolder(request.modFolder, mods);
        if (folder.empty()) {
            report.failure = "no installed mod has the folder \"" + request.modFolder + "\"" +
                             modFolderSuggestion(request.modFolder, mods);
            return;
        }
        report.gameDataFound = checkOneRun(gameDirectory, true, folder, true, findings);
        report.modsChecked = 1;
        return;
    }
    case CheckRequest::Mods::all: {
        // "mods/active.txt" as read now: a name that no mod has byte for byte but the mod
        // manager would still enter starts the launcher in a way no other run shows.
        const std::string activeName = mods.getActiveModName();
        const bool ownActiveRun = !activeName.empty() && mods.getActiveModIndex() < 0 &&
                                  game::ModManager::isPlainFolderName(activeName);
        report.gameDataFound = checkOneRun(gameDirectory, true, std::string(), true, findings);
        if (!report.gameDataFound)
            return;
        if (ownActiveRun)
            checkOneRun(gameDirectory, false, std::string(), false, findings);
        for (const std::string& folder : folders)
            checkOneRun(gameDirectory, true, folder, false, findings);
        report.modsChecked = static_cast<int>(folders.size());
        return;
    }
    }
}

} // namespace

CheckReport checkGameDirectory(const CheckRequest& request)
{
    CheckReport report;
    std::error_code error;
    const fs::path previous = fs::current_path(error);
    const fs::path directory = fs::absolute(fs::path(request.gameDirectory), error).lexically_normal();
    if (error || !fs::is_directory(directory, error)) {
        report.failure = "not a directory: " + request.gameDirectory;
        return report;
    }
    // "dir/" normalises to "dir/" with an empty last part; drop it so relative paths come out clean.
    const fs::path gameDirectory = directory.has_filename() ? directory : directory.parent_path();

    Findings findings;
    try {
        fs::current_path(gameDirectory);
        game::getModManager().reinitialize();
        runRequest(gameDirectory, request, findings, report);
        report.ran = report.failure.empty();
    } catch (const std::exception& problem) {
        report.failure = std::string("the check stopped: ") + problem.what();
    }
    resetProcessState();
    fs::current_path(previous, error);
    game::getModManager().reinitialize();
    if (!report.ran)
        return report;
    report.findings = findings.all();
    report.errors = findings.errorCount();
    report.warnings = findings.warningCount();
    return report;
}

} // namespace tarnwick::check
