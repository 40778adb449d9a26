#pragma once

// The launcher's handler of the main window's messages (its message hook):
// closing, focus on clicks, the tray icon and the boss key, closing
// requests from other programs, log-off, the boss-key settings, the
// confirmation window's answer, closing frame windows, and the IM item's
// new-message signal and server name. What it does not consume goes on to the window's
// default handling (and, once a game runs, to the game).

#include "engine/platform/win32/EngineWindow.h"

namespace Orvex {

// Answers whether the message was consumed.
_bool OnMainWindowMessage(const WindowMessage& message);

}  // namespace Orvex
