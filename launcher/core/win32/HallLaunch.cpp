#include "launcher/core/win32/HallLaunch.h"

#include "engine/common/Print.h"
#include "engine/platform/ProcessInfo.h"
#include "engine/platform/win32/Process.h"
#include "launcher/core/DataDirectory.h"
#include "launcher/core/LauncherState.h"
#include "launcher/core/win32/ProgramTrust.h"
#include "launcher/delivery/HallSlot.h"

namespace Orvex {

const _char kHallFile[] = u"hall.exe";

void LaunchCompletedHall() {
  HallSlot& slot = HallSlot::Get();
  if (!slot.PollHall()) return;
  LauncherState& state = LauncherState::Get();
  state.mHallURL = u"";
  const String path = DataDirectoryFile(kHallFile);
  if (!slot.Written()) {
    PrintTraceAndError(u"[MC] Hall program not started: %ls was not written", path.Str());
    return;
  }
  // Held from the check until the process exists.
  const std::unique_ptr<AuthenticodeFile> held = AcceptDownloadedProgram(path, u"hall program");
  if (held == nullptr) return;
  const _bool started = Process::StartProgram(path, state.mHallArgs, u"");
  PrintTrace(u"[MC] Start hall program %ls %ls, %d", path.Str(), state.mHallArgs.Str(), started ? 1 : 0);
}

}  // namespace Orvex
