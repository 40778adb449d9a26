#pragma once

#include "engine/common/Types.h"

namespace Orvex {

// The operating system's identifier of the calling thread (the Win32 thread
// id, or the kernel's task id natively).
_dword CurrentThreadId();

}  // namespace Orvex
