// Reset of the process-wide objects between runs of the launcher: implements ProcessReset.h.
#include "ProcessReset.h"

#include "filesystem/FilePackageManager.h"
#include "locale/GameLocaleManager.h"
#include "options/GameConfigs.h"
#include "options/GameOptionManager.h"

namespace tarnwick::launcher::headless {

void resetLauncherProcessState()
{
    game::GameOptionManager::destroyInstance();
    game::GameConfigs::destroyInstance();
    game::destroyLocaleManagerForTesting();
    filesystem::FilePackageManager::getInstance().removeAllPackages();
}

} // namespace tarnwick::launcher::headless
