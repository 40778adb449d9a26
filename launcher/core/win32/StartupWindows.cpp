#include "launcher/core/win32/StartupWindows.h"

#include <windows.h>

#include "engine/common/Print.h"
#include "engine/platform/Clock.h"
#include "engine/platform/ProcessInfo.h"
#include "engine/platform/win32/Autorun.h"
#include "launcher/core/LauncherState.h"
#include "launcher/core/LoopState.h"
#include "ui/frame/FrameControls.h"
#include "ui/frame/FrameWindow.h"
#include "launcher/core/FrameIds.h"

namespace Orvex {

namespace {

const _long kCopyMode = 1;
const _long kDeleteMode = 2;
const _dword kFullBarMilliseconds = 50;
const _long kFrameStage = 1;

// The frame stage of a launcher that goes on shows the start window first.
_bool StartWindowComesNext(const LauncherState& state) {
  const LoopState& loop = LoopState::Get();
  return state.mMcType == kFrameStage && loop.mExitState == _EXIT_RUNNING && !loop.mGamePageFound;
}

}  // namespace

FrameWindow* CopyProgressFrame() {
  FrameWindow* frame = FrameWindow::Find(kCopyFrame);
  return frame != nullptr && frame->Handle() != nullptr ? frame : nullptr;
}

void DecodeCopyWindowFirst() { FrameWindow::sShownFirst = kCopyFrame; }

void ShowCopyProgress(const LauncherState& state) {
  FrameWindow* frame = CopyProgressFrame();
  if (frame == nullptr) return;
  ::ShowWindow(frame->Handle(), SW_SHOW);
  frame->Repaint();
  if (state.mStartMode == kCopyMode) SetProgress(*frame, 0.95f);
  if (state.mStartMode == kDeleteMode) SetProgress(*frame, 0.99f);
}

void EndCopyProgress(const LauncherState& state) {
  FrameWindow* frame = CopyProgressFrame();
  if (frame == nullptr) return;
  SetProgress(*frame, 1.0f);
  // The full bar stays up for 50 ms; the start window's picture is drawn
  // meanwhile. When the frame stage shows it next, it shows now, under the
  // full bar and without taking the activation, so that nothing but the
  // desktop is seen between the two windows; the stage then brings it to
  // the front.
  const _dword start = Clock::Tick();
  if (FrameWindow* launcher = FrameWindow::Find(0)) {
    launcher->RenderAhead();
    if (launcher->Handle() != nullptr && StartWindowComesNext(state)) {
      ::SetWindowPos(launcher->Handle(), frame->Handle(), 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
  }
  const _dword spent = Clock::Tick() - start;
  if (spent < kFullBarMilliseconds) ::Sleep(kFullBarMilliseconds - spent);
  // The record goes with its window and slot.
  delete frame;
}

void WriteAutorun(const LauncherState& state) {
  if (!Autorun::Set(ProgramPath(), state.mTitle, u"")) {
    PrintTraceAndError(u"[MC] Autorun entry not written: %ls", state.mTitle.Str());
  }
}

}  // namespace Orvex
