#pragma once

#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

// The mask a data key puts over stored resource bytes: byte k of a resource
// is XORed with byte 4 * ((k / 8) mod 4) + (k mod 4) of the mask when
// k mod 8 is below 4. The mask is the MD5 digest of 16 bytes drawn from the
// key text through the format's key table. An empty key masks nothing.
class DataKey {
 public:
  DataKey() = default;
  explicit DataKey(StringPtr text);
  // The key of the kernel's resource manager (none without a manager).
  static DataKey Current();

  _bool IsActive() const { return mActive; }
  // Masks (or unmasks: the same operation) bytes that start at position
  // `offset` of their resource.
  void Apply(void* data, _dword length, _dword offset) const;

 private:
  _bool mActive = _false;
  _dword mMask[4] = {0, 0, 0, 0};
};

}  // namespace Orvex
