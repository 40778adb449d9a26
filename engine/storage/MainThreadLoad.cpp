/*
 * Traces a resource's name, but only while the kernel's report setting is nonzero and the caller
 * is the main thread.
 */
#include "engine/storage/MainThreadLoad.h"

#include "engine/common/Kernel.h"
#include "engine/common/MainThread.h"
#include "engine/common/Print.h"

namespace Orvex {

void ReportMainThreadLoad(StringPtr name) {
  if (gKernel->GetMainThreadLoadReport() != 0 && IsMainThread()) {
    PrintTrace(u"[RM] Load resource in main thread : %ls", name.Str());
  }
}

}  // namespace Orvex
