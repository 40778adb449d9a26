#include "launcher/core/LauncherMain.h"

#include "engine/common/Kernel.h"
#include "engine/common/Print.h"
#include "launcher/core/LauncherState.h"
#include "launcher/core/LauncherWindowStage.h"
#include "launcher/core/Startup.h"
#include "launcher/core/Teardown.h"

namespace Orvex {

namespace {
const int kExitNormal = 0;
const int kExitAborted = 1;
}  // namespace

int LauncherMain(void* instance, const char* ansiCmdLine, int show) {
  PrintTrace(u"[MC] Micro-client started");
  LauncherState& state = LauncherState::Get();

  StartupOutcome outcome = RunStartup(state, ansiCmdLine);
  // Both early exits skip the teardown: the abort exit has destroyed the
  // script manager, the integrity exit leaves at once.
  if (outcome != StartupOutcome::kRun) return kExitAborted;

  // 20. Unless start-up set LoopState's exit state, the stage loop runs
  //     here: the web, frame or loader stage chosen by mMcType, then the
  //     game stage, cycle after cycle until the exit state is set.
  //     Until then the dressed launcher window shows until it is closed.
  RunLauncherWindowStage();

  RunTeardown(state);

  LogShutdown closeLogs = gKernel->GetLogShutdown();
  if (closeLogs != _null) closeLogs();
  return kExitNormal;
}

}  // namespace Orvex
