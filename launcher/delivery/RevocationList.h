#pragma once

// The revocation list: loader builds that must not run any more, each with
// the message shown in its place. The list is a sequence of entries, all
// integers little-endian:
//   16 bytes  the file digest's words A, B, C, D
//    4 bytes  N, the message length in UTF-16 units (may be 0)
//   2N bytes  the message, UTF-16LE
// Reading stops at the first entry that does not fit in the bytes left.

#include <vector>

#include "engine/common/String.h"
#include "engine/common/Types.h"
#include "engine/platform/Md5.h"

namespace Orvex {

// A longer list is refused as it arrives.
constexpr _dword kMaxRevocationListBytes = 4u << 20;

struct RevocationEntry {
  Digest mDigest;
  String mMessage;
};

std::vector<RevocationEntry> ReadRevocationList(const _byte* data, _dword size);

// The first entry naming digest; null when there is none.
const RevocationEntry* FindRevocation(const std::vector<RevocationEntry>& list, const Digest& digest);

}  // namespace Orvex
