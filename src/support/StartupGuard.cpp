// The start-up guard: implements StartupGuard.h with a per-thread depth of window-build scopes.
#include "support/StartupGuard.h"

#include <cstdio>
#include <cstdlib>

namespace util {

namespace {

// Counted per thread, so a scope held on the user-interface thread never marks the reader thread,
// and nested scopes leave the thread marked until the outermost one ends.
thread_local int windowBuildDepth = 0;

} // namespace

WindowBuildScope::WindowBuildScope()
{
    ++windowBuildDepth;
}

WindowBuildScope::~WindowBuildScope()
{
    --windowBuildDepth;
}

bool isBuildingWindowBesideData()
{
    return windowBuildDepth > 0;
}

bool isStartupGuardChecked()
{
#ifdef LAUNCHER_STARTUP_GUARD
    return true;
#else
    return false;
#endif
}

void guardDataAccess(const char* call)
{
    // An unchecked build returns before the depth is read, so there a guarded call costs only this
    // test.
    if (!isStartupGuardChecked() || windowBuildDepth == 0)
        return;
    std::fprintf(stderr,
                 "startup guard: %s called on the user-interface thread while the window is built beside the "
                 "game data reader; the data belongs to the reader until the join\n",
                 call != nullptr ? call : "(unnamed call)");
    std::fflush(stderr);
    std::abort();
}

} // namespace util
