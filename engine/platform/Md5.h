#pragma once

#include "engine/common/Types.h"

namespace Orvex {

// The MD5 chaining state after the last block: A holds the first four digest
// bytes (little-endian), as in RFC 1321. All zero means "no digest" (a file
// that could not be read).
struct Digest {
  _dword mA;
  _dword mB;
  _dword mC;
  _dword mD;

  _bool IsZero() const { return (mA | mB | mC | mD) == 0; }
  _bool operator==(const Digest& other) const {
    return mA == other.mA && mB == other.mB && mC == other.mC && mD == other.mD;
  }
  _bool operator!=(const Digest& other) const { return !(*this == other); }
};

constexpr Digest kZeroDigest = {0, 0, 0, 0};
constexpr Digest kMd5InitialState = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};

// MD5 of `length` bytes exactly as RFC 1321.
Digest Md5OneShot(const void* data, _dword length);

// The streaming digest every stored format uses (files, names, packs).
// Callers hashing in pieces pass pieces whose sizes are multiples of 64 except
// for the last, and the same `total` (the whole length) with every piece.
// Padding differs from RFC 1321 in two ways that stored data depends on:
//  - a last block of exactly 56 bytes gets the bit length written over its
//    0x80 byte instead of an extra block;
//  - a call whose length is a non-zero multiple of 64 adds no padding at all.
// So the result equals RFC 1321 unless total mod 64 is 56 or total is a
// non-zero multiple of 64.
Digest Md5Stream(const Digest& state, const void* data, _dword length, _dword total);

// First (or only) piece: starts from the MD5 initial state, total = length.
inline Digest Md5Stream(const void* data, _dword length) {
  return Md5Stream(kMd5InitialState, data, length, length);
}

}  // namespace Orvex
