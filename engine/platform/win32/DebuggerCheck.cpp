#include <windows.h>

#include "engine/platform/DebuggerCheck.h"

namespace Orvex {

// A debugger in this process's own flag answers first; otherwise the system is asked about its
// debug port.
_bool IsDebuggerAttached() {
  BOOL remote = FALSE;
  if (::IsDebuggerPresent()) return _true;
  return ::CheckRemoteDebuggerPresent(::GetCurrentProcess(), &remote) && remote;
}

}  // namespace Orvex
