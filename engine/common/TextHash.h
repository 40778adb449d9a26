#pragma once

#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

// Hashes of a text. Each folds 'a'-'z' onto 'A'-'Z' first, so texts that
// differ only in ASCII letter case hash alike.

// The key hash of Hash<String, ...> and of resource names: two words
// s1 = 0x7FED7FED, s2 = 0xEEEEEEEE; per unit c: s1 = c ^ (s1 + s2),
// s2 = c + s1 + s2 + (s2 << 5) + 3. The result is s1 (the empty text gives
// 0x7FED7FED).
_dword NameHash(StringPtr text);
_dword NameHash(const _char* text, _dword length);

// h = h * 31 + c over the units.
_dword Hash31(StringPtr text);

// Four byte sums: the low byte of unit i is added to sum i mod 4; the result
// ORs sum k shifted left by 8k (the sums overlap once one exceeds 255).
_dword ByteSumHash(StringPtr text);

}  // namespace Orvex
