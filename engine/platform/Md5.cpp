#include "engine/platform/Md5.h"

#include <cstring>

namespace Orvex {

namespace {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "MD5 words are read little-endian");

inline _dword Rotate(_dword x, int n) { return (x << n) | (x >> (32 - n)); }

inline _dword Word(const _byte* p, int i) {
  _dword w;
  std::memcpy(&w, p + 4 * i, 4);
  return w;
}

// Keeps the compiler from moving the message-word and constant additions
// after the round function, where they would lengthen the dependency chain
// that bounds MD5's speed (a step is only as fast as b's latest value).
#define OV_MD5_PIN(x) __asm__("" : "+r"(x))

// The round functions, split into the part that needs only c and d (ready
// early, added ahead) and the part that needs b (the latest value).
#define OV_MD5_STEP_F(a, b, c, d, x, k, s) \
  {                                        \
    _dword t = a + (x) + (k);              \
    OV_MD5_PIN(t);                         \
    a = Rotate(t + ((d) ^ ((b) & ((c) ^ (d)))), s) + (b); \
  }
// G as a sum of disjoint terms: (b & d) + (c & ~d).
#define OV_MD5_STEP_G(a, b, c, d, x, k, s) \
  {                                        \
    _dword t = a + (x) + (k) + ((c) & ~(d)); \
    OV_MD5_PIN(t);                         \
    a = Rotate(t + ((b) & (d)), s) + (b);  \
  }
#define OV_MD5_STEP_H(a, b, c, d, x, k, s) \
  {                                        \
    _dword t = a + (x) + (k);              \
    OV_MD5_PIN(t);                         \
    a = Rotate(t + ((b) ^ (c) ^ (d)), s) + (b); \
  }
#define OV_MD5_STEP_I(a, b, c, d, x, k, s) \
  {                                        \
    _dword t = a + (x) + (k);              \
    OV_MD5_PIN(t);                         \
    a = Rotate(t + ((c) ^ ((b) | ~(d))), s) + (b); \
  }
#define OV_MD5_STEP(f, a, b, c, d, x, k, s) OV_MD5_STEP_##f(a, b, c, d, x, k, s)

// One 64-byte block into the chaining state.
void Transform(Digest& state, const _byte* block) {
  const _dword x0 = Word(block, 0), x1 = Word(block, 1), x2 = Word(block, 2), x3 = Word(block, 3);
  const _dword x4 = Word(block, 4), x5 = Word(block, 5), x6 = Word(block, 6), x7 = Word(block, 7);
  const _dword x8 = Word(block, 8), x9 = Word(block, 9), x10 = Word(block, 10), x11 = Word(block, 11);
  const _dword x12 = Word(block, 12), x13 = Word(block, 13), x14 = Word(block, 14), x15 = Word(block, 15);
  _dword a = state.mA, b = state.mB, c = state.mC, d = state.mD;

  OV_MD5_STEP(F, a, b, c, d, x0, 0xd76aa478, 7)
  OV_MD5_STEP(F, d, a, b, c, x1, 0xe8c7b756, 12)
  OV_MD5_STEP(F, c, d, a, b, x2, 0x242070db, 17)
  OV_MD5_STEP(F, b, c, d, a, x3, 0xc1bdceee, 22)
  OV_MD5_STEP(F, a, b, c, d, x4, 0xf57c0faf, 7)
  OV_MD5_STEP(F, d, a, b, c, x5, 0x4787c62a, 12)
  OV_MD5_STEP(F, c, d, a, b, x6, 0xa8304613, 17)
  OV_MD5_STEP(F, b, c, d, a, x7, 0xfd469501, 22)
  OV_MD5_STEP(F, a, b, c, d, x8, 0x698098d8, 7)
  OV_MD5_STEP(F, d, a, b, c, x9, 0x8b44f7af, 12)
  OV_MD5_STEP(F, c, d, a, b, x10, 0xffff5bb1, 17)
  OV_MD5_STEP(F, b, c, d, a, x11, 0x895cd7be, 22)
  OV_MD5_STEP(F, a, b, c, d, x12, 0x6b901122, 7)
  OV_MD5_STEP(F, d, a, b, c, x13, 0xfd987193, 12)
  OV_MD5_STEP(F, c, d, a, b, x14, 0xa679438e, 17)
  OV_MD5_STEP(F, b, c, d, a, x15, 0x49b40821, 22)

  OV_MD5_STEP(G, a, b, c, d, x1, 0xf61e2562, 5)
  OV_MD5_STEP(G, d, a, b, c, x6, 0xc040b340, 9)
  OV_MD5_STEP(G, c, d, a, b, x11, 0x265e5a51, 14)
  OV_MD5_STEP(G, b, c, d, a, x0, 0xe9b6c7aa, 20)
  OV_MD5_STEP(G, a, b, c, d, x5, 0xd62f105d, 5)
  OV_MD5_STEP(G, d, a, b, c, x10, 0x02441453, 9)
  OV_MD5_STEP(G, c, d, a, b, x15, 0xd8a1e681, 14)
  OV_MD5_STEP(G, b, c, d, a, x4, 0xe7d3fbc8, 20)
  OV_MD5_STEP(G, a, b, c, d, x9, 0x21e1cde6, 5)
  OV_MD5_STEP(G, d, a, b, c, x14, 0xc33707d6, 9)
  OV_MD5_STEP(G, c, d, a, b, x3, 0xf4d50d87, 14)
  OV_MD5_STEP(G, b, c, d, a, x8, 0x455a14ed, 20)
  OV_MD5_STEP(G, a, b, c, d, x13, 0xa9e3e905, 5)
  OV_MD5_STEP(G, d, a, b, c, x2, 0xfcefa3f8, 9)
  OV_MD5_STEP(G, c, d, a, b, x7, 0x676f02d9, 14)
  OV_MD5_STEP(G, b, c, d, a, x12, 0x8d2a4c8a, 20)

  OV_MD5_STEP(H, a, b, c, d, x5, 0xfffa3942, 4)
  OV_MD5_STEP(H, d, a, b, c, x8, 0x8771f681, 11)
  OV_MD5_STEP(H, c, d, a, b, x11, 0x6d9d6122, 16)
  OV_MD5_STEP(H, b, c, d, a, x14, 0xfde5380c, 23)
  OV_MD5_STEP(H, a, b, c, d, x1, 0xa4beea44, 4)
  OV_MD5_STEP(H, d, a, b, c, x4, 0x4bdecfa9, 11)
  OV_MD5_STEP(H, c, d, a, b, x7, 0xf6bb4b60, 16)
  OV_MD5_STEP(H, b, c, d, a, x10, 0xbebfbc70, 23)
  OV_MD5_STEP(H, a, b, c, d, x13, 0x289b7ec6, 4)
  OV_MD5_STEP(H, d, a, b, c, x0, 0xeaa127fa, 11)
  OV_MD5_STEP(H, c, d, a, b, x3, 0xd4ef3085, 16)
  OV_MD5_STEP(H, b, c, d, a, x6, 0x04881d05, 23)
  OV_MD5_STEP(H, a, b, c, d, x9, 0xd9d4d039, 4)
  OV_MD5_STEP(H, d, a, b, c, x12, 0xe6db99e5, 11)
  OV_MD5_STEP(H, c, d, a, b, x15, 0x1fa27cf8, 16)
  OV_MD5_STEP(H, b, c, d, a, x2, 0xc4ac5665, 23)

  OV_MD5_STEP(I, a, b, c, d, x0, 0xf4292244, 6)
  OV_MD5_STEP(I, d, a, b, c, x7, 0x432aff97, 10)
  OV_MD5_STEP(I, c, d, a, b, x14, 0xab9423a7, 15)
  OV_MD5_STEP(I, b, c, d, a, x5, 0xfc93a039, 21)
  OV_MD5_STEP(I, a, b, c, d, x12, 0x655b59c3, 6)
  OV_MD5_STEP(I, d, a, b, c, x3, 0x8f0ccc92, 10)
  OV_MD5_STEP(I, c, d, a, b, x10, 0xffeff47d, 15)
  OV_MD5_STEP(I, b, c, d, a, x1, 0x85845dd1, 21)
  OV_MD5_STEP(I, a, b, c, d, x8, 0x6fa87e4f, 6)
  OV_MD5_STEP(I, d, a, b, c, x15, 0xfe2ce6e0, 10)
  OV_MD5_STEP(I, c, d, a, b, x6, 0xa3014314, 15)
  OV_MD5_STEP(I, b, c, d, a, x13, 0x4e0811a1, 21)
  OV_MD5_STEP(I, a, b, c, d, x4, 0xf7537e82, 6)
  OV_MD5_STEP(I, d, a, b, c, x11, 0xbd3af235, 10)
  OV_MD5_STEP(I, c, d, a, b, x2, 0x2ad7d2bb, 15)
  OV_MD5_STEP(I, b, c, d, a, x9, 0xeb86d391, 21)

  state.mA += a;
  state.mB += b;
  state.mC += c;
  state.mD += d;
}

#undef OV_MD5_STEP
#undef OV_MD5_STEP_I
#undef OV_MD5_STEP_H
#undef OV_MD5_STEP_G
#undef OV_MD5_STEP_F
#undef OV_MD5_PIN

void PutBitLength(_byte* at, _qword bits) {
  for (int i = 0; i < 8; ++i) {
    at[i] = static_cast<_byte>(bits >> (8 * i));
  }
}

// Runs every whole 64-byte block; returns the bytes left over (0 to 63).
_dword TransformWholeBlocks(Digest& state, const _byte*& p, _dword length) {
  for (; length >= 64; length -= 64, p += 64) {
    Transform(state, p);
  }
  return length;
}

}  // namespace

Digest Md5OneShot(const void* data, _dword length) {
  Digest state = kMd5InitialState;
  const _byte* p = static_cast<const _byte*>(data);
  const _dword rest = TransformWholeBlocks(state, p, length);

  // RFC 1321 padding: 0x80, zeros, the 64-bit bit length; one more block
  // when fewer than 9 bytes remain in the last one.
  _byte tail[128] = {};
  if (rest != 0) {
    std::memcpy(tail, p, rest);
  }
  tail[rest] = 0x80;
  const _dword tailLength = rest < 56 ? 64 : 128;
  PutBitLength(tail + tailLength - 8, static_cast<_qword>(length) * 8);
  Transform(state, tail);
  if (tailLength == 128) {
    Transform(state, tail + 64);
  }
  return state;
}

Digest Md5Stream(const Digest& initial, const void* data, _dword length, _dword total) {
  Digest state = initial;
  const _byte* p = static_cast<const _byte*>(data);
  const _dword rest = TransformWholeBlocks(state, p, length);
  if (length != 0 && rest == 0) {
    return state;  // A whole number of blocks gets no padding.
  }

  // The short (possibly empty) last block: 0x80 and zeros; when it held at
  // most 56 bytes the bit length goes into bytes 56 to 63 of that same block,
  // over the 0x80 when it held exactly 56.
  _byte block[64] = {};
  if (rest != 0) {
    std::memcpy(block, p, rest);
  }
  block[rest] = 0x80;
  const _qword bits = static_cast<_qword>(total) * 8;
  if (rest <= 56) {
    PutBitLength(block + 56, bits);
    Transform(state, block);
    return state;
  }
  Transform(state, block);
  _byte lengthBlock[64] = {};
  PutBitLength(lengthBlock + 56, bits);
  Transform(state, lengthBlock);
  return state;
}

}  // namespace Orvex
