/*
 * XORs the caller's memory in place, either with a mask built from four key words or with one
 * repeated byte.
 */
#include "engine/platform/DataXor.h"

namespace Orvex {

void KeyedXor(void* data, _dword length, const _dword (&key)[4], _dword offset) {
  // The mask repeats every four units (32 bytes).
  _byte mask[32] = {};
  for (int unit = 0; unit < 4; ++unit) {
    for (int i = 0; i < 4; ++i) {
      mask[unit * 8 + i] = static_cast<_byte>(key[unit] >> (8 * i));
    }
  }
  _byte* p = static_cast<_byte*>(data);
  // Starting inside the mask lets a stream be handled in pieces: offset 40 begins at mask byte 8,
  // the low byte of key[1].
  _dword phase = offset % 32;
  for (_dword i = 0; i < length; ++i) {
    p[i] ^= mask[phase];
    phase = (phase + 1) & 31;
  }
}

void ByteXor(void* data, _dword length, _dword value) {
  _byte* p = static_cast<_byte*>(data);
  const _byte b = static_cast<_byte>(value);
  for (_dword i = 0; i < length; ++i) {
    p[i] ^= b;
  }
}

}  // namespace Orvex
