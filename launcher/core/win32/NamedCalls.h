#pragma once

// Message 1086: a named call from a page or the game, sent to the main
// window or the game window with the call's name and a NamedCall record.
// The player's kick-out call logs off, "refresh" leaves for an address,
// "logindone" notes the login, "openvideo" opens the video window; any
// other call is the game's.

#include "engine/platform/win32/EngineWindow.h"

namespace Orvex {

// Answers whether the launcher took the call (false: pass it on to the
// game). Both pointers mean something only to a sender on this thread: a
// call from elsewhere is ignored (and taken).
_bool OnNamedCall(const WindowMessage& message);

}  // namespace Orvex
