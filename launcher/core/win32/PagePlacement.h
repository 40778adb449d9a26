#pragma once

// Moving a page between the launcher window and the main window: the game
// page goes into the main window for the game stage and the launcher's page
// comes back to frame window 0 at the end of the cycle.

namespace Orvex {

class FrameWindow;
class WebPage;

// Hidden, into frame window 0's page rectangle: a child of a plain frame, or
// the frame's page popup (a tool popup it owns) when the frame is layered,
// since a child of a layered window never shows.
void AttachPageToFrame(WebPage& page, FrameWindow& frame);

// Hidden, a plain child of the main window over its whole client area.
void MovePageIntoMainWindow(WebPage& page);

}  // namespace Orvex
