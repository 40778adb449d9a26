#pragma once

// The video window: a web window kept inside the main window (mode 4), at
// most one, destroyed by the boss key and at the end of the cycle.

#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"
#include "engine/platform/win32/EngineWindow.h"

namespace Orvex {

class WebPage;

// The video window, or null.
WebPage* VideoWindow();
// Deletes the video window.
void DeleteVideoWindow();

// A page's "openvideo": an existing window shows, restores and comes to the
// front; otherwise one is made at x, y (from the main window's corner) in
// the IM window's dress, titled, navigated to url, made topmost once and
// shown. Answers whether the window exists afterwards (never for an empty
// url). While the boss key hides the launcher nothing shows.
_bool OpenVideoWindow(_long x, _long y, _long width, _long height, StringPtr title, StringPtr url);

// The launcher back from its boss key: a video window opened meanwhile
// shows.
void ShowVideoWindowWithLauncher();

// The main window's activation (WM_ACTIVATE) and moves
// (WM_WINDOWPOSCHANGED): the video window stays on top of the main window
// while it is active, not above other programs, and moves along with it.
void VideoFollowsMainWindow(const WindowMessage& message);

}  // namespace Orvex
