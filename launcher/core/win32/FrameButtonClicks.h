#pragma once

#include "engine/common/Types.h"

namespace Orvex {

class FrameWindow;
class OrvexLauncherButton;

// The launcher's answer to a frame-window button: a close button of frame
// 4, 5 or 6 ends the launcher, of frame 0 closes it once the exit is
// confirmed, of any other frame hides it; a minimise button minimises the frame; a user button calls its
// script handler.
void OnFrameButtonClick(_long kind, OrvexLauncherButton* owner, FrameWindow& frame);

}  // namespace Orvex
