#pragma once

// What start-up shows and writes besides the scripts' windows: the copy
// window's progress (frame window 6) and the autorun entry.

namespace Orvex {

class FrameWindow;
class LauncherState;

// Frame window 6 (copy progress) when the script made it, else null.
FrameWindow* CopyProgressFrame();

// Frame window 6, when the scripts make it, is the first window start-up
// shows: its pictures are decoded ahead of every other.
void DecodeCopyWindowFirst();

// Shows frame window 6, when the script made it, at 0.95 in copy mode and
// 0.99 in delete mode.
void ShowCopyProgress(const LauncherState& state);
// Frame window 6, when it exists: 1.0, a moment to see it, then gone. The
// start window (frame window 0) shows beneath it meanwhile when the frame
// stage comes next.
void EndCopyProgress(const LauncherState& state);

// The autorun entry named by the title, for the running program.
void WriteAutorun(const LauncherState& state);

}  // namespace Orvex
