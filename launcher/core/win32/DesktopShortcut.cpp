#include "launcher/core/win32/DesktopShortcut.h"

#include "engine/common/Print.h"
#include "engine/common/String.h"
#include "engine/platform/ProcessInfo.h"
#include "engine/platform/win32/Shortcut.h"
#include "launcher/core/LauncherState.h"
#include "launcher/core/win32/ScriptDesktop.h"

namespace Orvex {

_bool CreateShortcut(StringPtr name, StringPtr target, StringPtr workingDirectory) {
  const LauncherState& state = LauncherState::Get();
  if (!state.mShortcutWanted) return _false;
  const String linkName = name.IsEmpty() ? String(state.mAppName) : String(name);
  const String program = target.IsEmpty() ? ProgramPath() : String(target);
  const String file = ScriptDesktop::DesktopShortcutPath(linkName);
  if (file.IsEmpty() || !Shortcut::Create(program, workingDirectory, file, u"", u"", program)) {
    PrintTraceAndError(u"[MC] Shortcut %ls not saved", file.IsEmpty() ? linkName.Str() : file.Str());
    return _false;
  }
  return _true;
}

}  // namespace Orvex
