// Functions of system libraries that the launcher does not import, loaded from the system folder
// at their first use.
#pragma once

namespace tarnwick::launcher::win32 {

// The address of function in the system folder's library (e.g. L"shell32.dll"), or null when the
// library or the function cannot be had. The library is loaded by its full path, so that a
// library of the same name in the game's folder is never loaded instead, and stays loaded.
// Each library the launcher can do without at start-up is loaded this way: loading it (and the
// libraries it pulls in) before the window shows would cost every start, while only a few
// actions need it.
void* systemFunction(const wchar_t* library, const char* function);

} // namespace tarnwick::launcher::win32
