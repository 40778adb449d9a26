/*
 * Computes three case-blind 32-bit hashes by folding each unit and mixing it into running state
 * that wraps on overflow. The counted NameHash needs no NUL and hashes zero units too; the others
 * stop at the first NUL.
 */
#include "engine/common/TextHash.h"

#include "engine/common/String.h"

namespace Orvex {

namespace {

struct NameHashState {
  _dword s1 = 0x7FED7FEDu;
  _dword s2 = 0xEEEEEEEEu;

  void Add(_char unit) {
    const _dword c = FoldUpper(unit);
    // s1 must change first, since s2 mixes in the new s1. A lone "a" or "A" gives 0x41 ^
    // 0x6EDC6EDB = 0x6EDC6E9A.
    s1 = c ^ (s1 + s2);
    s2 = c + s1 + s2 + (s2 << 5) + 3;
  }
};

}  // namespace

_dword NameHash(const _char* text, _dword length) {
  NameHashState state;
  for (_dword i = 0; i < length; ++i) {
    state.Add(text[i]);
  }
  return state.s1;
}

_dword NameHash(StringPtr text) {
  NameHashState state;
  for (const _char* p = text.Str(); *p != 0; ++p) {
    state.Add(*p);
  }
  return state.s1;
}

_dword Hash31(StringPtr text) {
  _dword h = 0;
  for (const _char* p = text.Str(); *p != 0; ++p) {
    h = h * 31 + FoldUpper(*p);
  }
  return h;
}

_dword ByteSumHash(StringPtr text) {
  _dword sums[4] = {0, 0, 0, 0};
  _dword i = 0;
  for (const _char* p = text.Str(); *p != 0; ++p, ++i) {
    sums[i % 4] += FoldUpper(*p) & 0xFFu;
  }
  return sums[0] | (sums[1] << 8) | (sums[2] << 16) | (sums[3] << 24);
}

}  // namespace Orvex
