#pragma once

// The IM window: a free web window (mode 3) owned by the main window, at
// most one, living until the end of the cycle.

#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

class WebPage;

// The IM window, or null.
WebPage* IMWindow();
// Deletes the IM window (the end of a cycle, teardown).
void DeleteIMWindow();

// The IM item's command: recreate drops the window first. An existing
// window that shows is hidden, otherwise it ends the item's blinking and
// shows at its place; without one, a window is made for url (not empty)
// with the title, left hidden until asked again. Its place: the IM
// settings' x and y, or below the IM item inside the main window, or near
// the top right of the screen.
void OpenIMWindow(StringPtr url, StringPtr title, _bool recreate);

// The launcher hides: the IM window hides too, remembering whether it
// showed; the launcher shows again: so does the IM window if it showed.
void HideIMWindowWithLauncher();
void ShowIMWindowWithLauncher();

// The IM settings' frame colours, title font and skin images on a free
// web window (the IM and video windows wear the same).
void DressAsIMWindow(WebPage& page);

}  // namespace Orvex
