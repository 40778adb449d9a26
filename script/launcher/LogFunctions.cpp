// The global functions `print` and `_info`: their arguments as text,
// joined by ", ", as one line of the general log.

#include "engine/common/Print.h"
#include "engine/common/String.h"
#include "engine/script/IScriptManager.h"
#include "script/launcher/LauncherScriptApi.h"

namespace Orvex {

namespace {

_dword PrintArguments(IScriptManager& scripts, ScriptObject*) {
  String line;
  const _dword count = scripts.GetArgCount();
  for (_dword i = 0; i < count; ++i) {
    if (i > 0) line += u", ";
    line += scripts.GetArgString(i).Str();
  }
  PrintTrace(u"%ls", line.Str());
  return scripts.Return();
}

}  // namespace

void RegisterLogFunctions(IScriptManager& scripts) {
  scripts.RegisterFunction("_info", PrintArguments, _null, _false);
  scripts.RegisterFunction("print", PrintArguments, _null, _false);
}

}  // namespace Orvex
