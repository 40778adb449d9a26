#pragma once

// Queries about the running system.

#include "engine/common/Types.h"

namespace Orvex {

class SystemInfo {
 public:
  // The operating system's real version (not the compatibility version that
  // the system reports to programs without a manifest). False when it
  // cannot be read.
  static _bool Version(_dword& major, _dword& minor);

  // The system version code: 5.0 → 1, 5.1 → 2, 5.2 → 3, 6.0 → 4,
  // 6.x with x ≥ 1 → 5; any other version, or a failed query, → 0.
  static _dword VersionCode();
  static _dword VersionCodeOf(_dword major, _dword minor);
};

}  // namespace Orvex
