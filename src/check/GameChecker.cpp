// The checker's runs over a game directory: implements GameChecker.h.
#include "check/GameChecker.h"

#include "check/Checks.h"
#include "filesystem/FilePackageManager.h"
#include "launcher/GameData.h"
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

// One start of the launcher in the game directory with the given active mod (activeFile: as
// "mods/active.txt" says), checking every file it reads.
void checkOneRun(const fs::path& gameDirectory, bool overrideMod, const std::string& modFolder, bool firstRun,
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

    if (firstRun)
        checkMods(context);
    if (overrideMod)
        mods.setActiveModName(modFolder);

    context.packages = launcher::mountGameData();
    if (firstRun)
        checkPackages(context);

    // The option files of the base directory, read by the first pass of the start-up sequence
    // whatever mod is active.
    checkOptionFiles(context);
    const fs::path base = fs::current_path();
    launcher::loadOptionsAsAtStart(&game::GameOptionManager::discardInstance);
    // Entering the mod's folder may have failed, which deactivates the mod.
    findings.setActiveMod(mods.getActiveModName());
    if (fs::current_path() != base)
        checkOptionFiles(context);

    const LocaleResult locale = checkLocale(context);
    const std::set<std::string> valueTexts = checkLauncherSettings(context, locale);
    checkTranslations(context, locale, valueTexts);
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
        std::vector<std::string> modRuns;
        switch (request.mods) {
        case CheckRequest::Mods::activeFile:
            checkOneRun(gameDirectory, false, std::string(), true, findings);
            break;
        case CheckRequest::Mods::one: {
            bool installed = false;
            for (int i = 0; i < game::getModManager().getModCount(); ++i)
                installed = installed || game::getModManager().getModFolderName(i) == request.modFolder;
            if (!installed) {
                report.failure = "no installed mod has the folder \"" + request.modFolder + "\"";
                break;
            }
            checkOneRun(gameDirectory, true, request.modFolder, true, findings);
            break;
        }
        case CheckRequest::Mods::all: {
            std::vector<std::string> folders;
            for (int i = 0; i < game::getModManager().getModCount(); ++i) {
                const std::string folder = game::getModManager().getModFolderName(i);
                if (std::find(folders.begin(), folders.end(), folder) == folders.end())
                    folders.push_back(folder);
            }
            checkOneRun(gameDirectory, true, std::string(), true, findings);
            for (const std::string& folder : folders)
                checkOneRun(gameDirectory, true, folder, false, findings);
            break;
        }
        }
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
