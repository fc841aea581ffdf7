// Support for tests and tools that run the launcher more than once in one process: the reset
// of the process-wide objects that a new process would start without.
#pragma once

namespace tarnwick::launcher::headless {

// Destroys the option manager (which saves "config/options.txt" into the current directory,
// as at process exit) and then the value store, destroys the locale manager, and releases
// every package registered with the file package manager. Call it while the game directory of
// the run that ends is current, and after its LauncherApp is gone. The mod manager is not
// touched: call game::getModManager().reinitialize() in the next game directory before the
// next LauncherApp.
void resetLauncherProcessState();

} // namespace tarnwick::launcher::headless
