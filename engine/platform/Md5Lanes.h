#pragma once

#include "engine/common/Types.h"

namespace Orvex {

// Eight MD5 chaining states side by side: word w of lane i at mWords[w][i].
struct Md5Lanes {
  static constexpr _dword kLanes = 8;
  _dword mWords[4][kLanes];
};

// Runs `blocks` 64-byte blocks of each lane, lane i reading from blocks[i]
// on; every lane must have that many blocks (a lane nobody needs may repeat
// another lane's pointer). Needs AVX2: call only when the processor has it.
void Md5LanesTransform(Md5Lanes& lanes, const _byte* const* blocks, _dword count);

}  // namespace Orvex
