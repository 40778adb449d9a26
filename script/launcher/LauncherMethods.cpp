// The methods of `_Launcher`, registered in the order of the launcher's
// method table. Only methods whose behaviour exists are registered.

#include "engine/script/IScriptManager.h"
#include "launcher/core/LauncherState.h"
#include "script/launcher/LauncherScriptApi.h"

namespace Orvex {

namespace {

// abort: when the scripts have run, the launcher ends without opening any window.
_dword Abort(IScriptManager& scripts, ScriptObject*) {
  LauncherState::Get().mAbort = _true;
  return scripts.Return();
}

}  // namespace

void RegisterLauncherMethods(IScriptManager& scripts) {
  scripts.RegisterFunction("abort", Abort, _null, _false);
}

}  // namespace Orvex
