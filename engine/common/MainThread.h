#pragma once

#include "engine/common/Types.h"

namespace Orvex {

// The process-wide main thread: the thread that creates the main window.
// The launcher names it once at start-up; until then no thread is the main
// thread (so, for instance, no text is carved from a StringArena).
void SetMainThread();
// Forgets the main thread again (used by teardown and tests).
void ClearMainThread();
_bool IsMainThread();

}  // namespace Orvex
