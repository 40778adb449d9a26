#pragma once

// The check of the program's own file at start-up: the image checksum in
// its PE header, stamped at build time, must match the bytes. A file that
// was patched, cut short or grown after the build fails, and so does one
// that carries no checksum.

#include <thread>

#include "engine/common/String.h"
#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

// The file offset of the CheckSum field of the optional header; false when
// the bytes are no PE image.
_bool ImageChecksumOffset(const _byte* image, _dword size, _dword& offset);

// The image checksum of the bytes, the field at offset counted as zero: the
// 16-bit one's-complement sum of the file's words with the file's length
// added, as the system's loader checks it for drivers.
_dword ImageChecksum(const _byte* image, _dword size, _dword offset);

// Whether the image carries a non-zero checksum that matches its bytes.
_bool ImageChecksumHolds(const _byte* image, _dword size);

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
