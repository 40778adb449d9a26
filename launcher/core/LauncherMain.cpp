#include "launcher/core/LauncherMain.h"

#include "engine/common/Kernel.h"
#include "engine/common/Print.h"
#include "engine/platform/ProcessInfo.h"
#include "engine/platform/win32/Authenticode.h"
#include "launcher/core/LauncherState.h"
#include "launcher/core/LoopState.h"
#include "launcher/core/win32/Startup.h"
#include "launcher/core/win32/Teardown.h"
#include "launcher/core/win32/DesktopShortcut.h"
#include "launcher/core/win32/StageLoop.h"

namespace Orvex {

namespace {
const int kExitNormal = 0;
const int kExitAborted = 1;
}  // namespace

int LauncherMain(void* instance, const char* ansiCmdLine, int show) {
  PrintTrace(u"[MC] Micro-client started");
  LauncherState& state = LauncherState::Get();
  // The loader's signature check comes once the game page is in: the
  // system's part of it is set up meanwhile, beside the pages.
  SignatureSetupAhead signatureSetup(ProgramPath());

  StartupOutcome outcome = RunStartup(state, ansiCmdLine);
  // The desktop shortcut the scripts asked for is written beside the steps
  // after them; it is on disk before the launcher goes on or leaves.
  FinishShortcutAhead();
  // Both early exits skip the teardown: the abort exit has destroyed the
  // script manager, the integrity exit leaves at once.
  if (outcome != StartupOutcome::kRun) return kExitAborted;

  // 20. Unless start-up set the exit state, the stage loop runs: the web,
  //     frame or loader stage chosen by mMcType, then the game stage, cycle
  //     after cycle until the exit state is set.
  if (LoopState::Get().mExitState == _EXIT_RUNNING) RunStageLoop();

  RunTeardown(state);

  LogShutdown closeLogs = gKernel->GetLogShutdown();
  if (closeLogs != _null) closeLogs();
  return kExitNormal;
}

}  // namespace Orvex
