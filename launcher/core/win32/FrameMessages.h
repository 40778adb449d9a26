#pragma once

// The launcher's handler of frame-window messages, called by every frame
// window before its own processing: closing, the confirmation window's
// answer, the plug-in installer, and the rule that the main window never
// shows beside the launcher window.

#include "engine/platform/win32/EngineWindow.h"

namespace Orvex {

class FrameWindow;

// Answers whether the message was consumed.
_bool OnFrameMessage(const WindowMessage& message, FrameWindow& frame);

}  // namespace Orvex
