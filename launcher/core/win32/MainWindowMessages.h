#pragma once

// The launcher's handler of the main window's messages (its message hook):
// resizing, the video window following the main window, closing, focus on
// clicks, the tray icon and the boss key, named calls of pages and the
// game, closing requests from other programs, the server switch, log-off,
// the boss-key settings, the confirmation window's answer, closing frame
// windows, the IM item's new-message signal and server name, and messages
// for the QQGame client. What it does not take goes to the game; what no
// game takes goes on to the window's default handling.

#include "engine/platform/win32/EngineWindow.h"

namespace Orvex {

// Answers whether the message was consumed, by the launcher (result 0) or
// by the game (result its answer).
_bool OnMainWindowMessage(const WindowMessage& message, _long& result);
// The same without the answer (the game window's hook).
_bool OnMainWindowMessage(const WindowMessage& message);

}  // namespace Orvex
