// The start-up guard: marks the stretch of the start-up in which the user-interface thread builds
// the window while another thread reads the game's data, and stops a checked build when the
// user-interface thread calls into a data object in that stretch.
#pragma once

namespace util {

// Held by the user-interface thread while it builds the window beside the data reader (from the
// start of the building to the join). Only the thread that holds it is marked; scopes may nest.
class WindowBuildScope {
public:
    WindowBuildScope();
    ~WindowBuildScope();
    WindowBuildScope(const WindowBuildScope&) = delete;
    WindowBuildScope& operator=(const WindowBuildScope&) = delete;
};

// Whether the calling thread holds a WindowBuildScope.
bool isBuildingWindowBesideData();

// Called first by every operation of a data object that the data reader owns during the overlap
// (the option manager and its values, the locale manager, the mod manager's changes of the
// working directory, the package manager's lookups). In a checked build (debug and sanitizer
// builds) a call made while the calling thread builds the window writes "startup guard: <call>
// ..." to the standard error and aborts the process: that call would race with the reader. In
// other builds, and on any other thread, it does nothing.
void guardDataAccess(const char* call);

// Whether this build stops on a guarded call (the tests of the guard ask).
bool isStartupGuardChecked();

} // namespace util
