#pragma once

// The check of the program's own file at start-up: the image checksum in
// its PE header, stamped at build time, must match the bytes. A file that
// was patched, cut short or grown after the build fails, and so does one
// that carries no checksum.

#include <thread>

#include "engine/common/String.h"
#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"
#include "engine/platform/ImageChecksum.h"

namespace Orvex {

// Reads the file and checks it; false when it cannot be read.
_bool ProgramFileIntact(StringPtr path);

// The same check on a thread of its own, started at once, so that reading
// the whole program runs beside the rest of start-up; Intact waits for it.
class ProgramIntegrityCheck {
 public:
  explicit ProgramIntegrityCheck(StringPtr path);
  ~ProgramIntegrityCheck();
  ProgramIntegrityCheck(const ProgramIntegrityCheck&) = delete;
  ProgramIntegrityCheck& operator=(const ProgramIntegrityCheck&) = delete;

  _bool Intact();

 private:
  String mPath;
  _bool mIntact = _false;
  std::thread mThread;
};

}  // namespace Orvex
