/*
 * Gives the Win32 id of the calling thread as a _dword.
 */
#include "engine/platform/ThreadId.h"

#include <windows.h>

namespace Orvex {

_dword CurrentThreadId() { return static_cast<_dword>(::GetCurrentThreadId()); }

}  // namespace Orvex
