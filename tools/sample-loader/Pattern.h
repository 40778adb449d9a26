#pragma once

// The sample game's picture: coloured bands that slide sideways and a
// square that crosses the window, one step per rendered frame, so that a
// screenshot or two successive frames show the game is running.

#include <windows.h>

namespace SampleLoader {

void PaintPattern(HWND window, unsigned frame);

}  // namespace SampleLoader
