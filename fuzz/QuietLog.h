#pragma once

// Fuzz targets' log lines: formatted as usual (so formatting is exercised),
// then dropped.

#include "engine/common/Print.h"

namespace Orvex {

inline _bool DiscardLogLine(const _char*, void*, _bool) { return _true; }
inline void QuietLog() { SetLogSinks(DiscardLogLine, _null); }

}  // namespace Orvex
