#include "launcher/core/win32/ProtectedStoreStep.h"

#include <windows.h>

#include "engine/platform/ProcessInfo.h"
#include "engine/platform/UserFolders.h"
#include "engine/platform/win32/MessageLoop.h"
#include "engine/platform/win32/UniqueHandle.h"
#include "launcher/core/DataDirectory.h"
#include "launcher/core/LauncherState.h"
#include "launcher/core/win32/DesktopShortcut.h"
#include "launcher/delivery/ProtectedStore.h"
#include "ui/frame/FrameWindow.h"
#include "launcher/core/FrameIds.h"

namespace Orvex {

namespace {

const ProtectedStoreTask* sRunning = nullptr;

_bool WhileMoving(_dword) { return sRunning != nullptr && !sRunning->Done(); }

// Nothing to do: the call only ends the pump's sleep.
void CALLBACK WakeOnly(ULONG_PTR) {}

}  // namespace

void MoveFromProtectedStoreWhileShowing(const LauncherState& state) {
  FrameWindow* frame = FrameWindow::Find(kCopyFrame);
  if (frame == nullptr || frame->Handle() == nullptr) return;
  ProtectedStoreMove move;
  move.mProfile = UserProfileFolder();
  move.mInstallDirectory =
      GameInstallDirectory(state.mUseCurrentPath, state.mAppName, move.mProfile, state.mStartupDirectory);
  move.mStartupDirectory = state.mStartupDirectory;
  move.mAppName = state.mAppName;
  move.mFileName = state.mFileName;
  move.mProgramPath = ProgramPath();
  // Started from anywhere else, as nearly always, there is nothing to move:
  // no worker, and no wait for one.
  if (!StartedFromProtectedStore(move)) return;

  // The pump sleeps between its turns; the worker ends the sleep as it
  // finishes, so the start goes on the moment the move is done.
  UniqueHandle pumpThread(::OpenThread(THREAD_SET_CONTEXT, FALSE, ::GetCurrentThreadId()));
  ProtectedStoreTask task(move);
  if (pumpThread) {
    const HANDLE thread = pumpThread.Get();
    task.SetDoneSignal([thread] { ::QueueUserAPC(&WakeOnly, thread, 0); });
  }
  task.Start();
  sRunning = &task;
  if (!task.Done()) MessageLoop::Run(frame->Handle(), WhileMoving, _true);
  sRunning = nullptr;
  // The copy left the store: the desktop points at it from now on.
  if (task.Done() && task.ProgramCopied()) {
    const String copy = move.mInstallDirectory + u"\\" + move.mFileName + u".exe";
    CreateShortcut(state.mTitle, copy, move.mInstallDirectory);
  }
}

}  // namespace Orvex
