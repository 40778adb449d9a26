#pragma once

// What the loader trust check needs to know about a file: it is opened once
// and held (nobody may write, rename or delete it while held), and its
// signature, signer and digest all come from that one open. The Windows
// launcher asks the system's Authenticode check
// (win32/AuthenticodeSignatures.h); tests give their own answers.

#include <memory>

#include "engine/common/String.h"
#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"
#include "engine/platform/Md5.h"

namespace Orvex {

class CheckedFile {
 public:
  // Ends the hold.
  virtual ~CheckedFile() = default;
  // True when the held bytes carry a signature that verifies; signer is
  // then the display name of that signature's signer ("" when unreadable).
  virtual _bool Verifies(String& signer) = 0;
  // The digest of the held bytes; the zero digest when unreadable.
  virtual Digest ContentDigest() = 0;
};

class SignatureReader {
 public:
  virtual ~SignatureReader() = default;
  // Opens and holds the file; null (with the system's error) when it
  // cannot be held, for instance while another process writes it.
  virtual std::unique_ptr<CheckedFile> Hold(StringPtr path, _dword& error) = 0;
};

}  // namespace Orvex
