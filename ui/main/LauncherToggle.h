#pragma once

// The tray icon and the boss key: both hide and show the launcher. The tray
// sends it between the screen and the tray; the boss key makes it vanish,
// tray icon included, until the key is pressed again.

#include <windows.h>

#include "engine/platform/win32/EngineWindow.h"

namespace Orvex {

// The tray icon's notifications: WM_USER + 66.
const UINT _WM_TRAY_ICON = WM_USER + 66;

// Hides or shows the main window (nothing while frame window 0 shows); by
// the boss key the tray icon goes and comes with it.
void ToggleLauncher(_bool byBossKey);

// The launcher's own windows outside the frame table that go and come with
// the main window (the IM and video windows): hide runs right after the
// main window hides, show right after it shows again.
using ToggleCompanion = void (*)();
void InstallToggleCompanions(ToggleCompanion hide, ToggleCompanion show);

// Hot key 0 of the window for a key in the hot-key box's format; 0 only
// unregisters (false).
_bool RegisterBossKey(HWND window, _dword key);

// For the main window's message handler: the tray icon's left button and
// the boss key toggle the launcher (answers true); anything else is not
// this handler's (false).
_bool HandleTrayAndBossKey(const WindowMessage& message);

}  // namespace Orvex
