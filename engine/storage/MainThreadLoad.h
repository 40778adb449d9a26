#pragma once

#include "engine/common/StringPtr.h"

namespace Orvex {

// "[RM] Load resource in main thread : %ls" when the kernel's main-thread
// load report is on and the caller is the main thread.
void ReportMainThreadLoad(StringPtr name);

}  // namespace Orvex
