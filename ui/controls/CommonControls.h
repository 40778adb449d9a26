#pragma once

// The system's common controls library. The program does not link it: its
// start-up code waits for the desktop, which the launcher's first steps do
// without. It is loaded on first need, or ahead on a worker thread once the
// launcher has a window, and stays loaded: the window classes it registers
// live as long as the program.

#include <windows.h>

namespace Orvex {

// Starts loading the library on a worker thread, once. The calling thread
// waits for the desktop first: the library's start-up needs it, and a worker
// asking for it while it is still starting would start a second one.
void LoadCommonControlsAhead();

// Registers the common control classes named by ICC_ flags, loading the
// library first when it is not yet; false when it or the classes are missing.
bool RegisterCommonControls(DWORD classes);

}  // namespace Orvex
