/*
 * Advances eight independent MD5 states through the same number of 64-byte blocks at once, one
 * message per 32-bit lane of a ymm register. For each block the kernel loads and transposes the
 * sixteen message words of the lanes, runs the 64 steps on all lanes together and adds the state
 * from before the block. The macros expand inside that kernel and use its local names x, blocks,
 * offset and ones, so renaming one of these means changing both places. Padding and message ends
 * are left to the caller, since only whole blocks are read here.
 */
#include "engine/platform/Md5Lanes.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace Orvex {

// Built for AVX2 function by function (the rest of the engine runs on any
// x86): everything here is macros inside the one kernel function, so that
// nothing needs inlining across the target boundary. The words of each
// lane's block come in by a 4x4 transpose in each 128-bit half (faster here
// than gathers). The kernel stays lean for the 32-bit build's eight ymm
// registers; MinGW builds assemble this file with unaligned vector moves
// because their stack is not kept 32-byte aligned for spills.

#define OV_LANE_ROTATE(x, n) _mm256_or_si256(_mm256_slli_epi32(x, n), _mm256_srli_epi32(x, 32 - (n)))

// Picks bits: c where b is 1, d where b is 0. With b = 1100, c = 1010 and d = 0110, c ^ d is 1100,
// the mask keeps 1100, and the xor with d gives 1010.
#define OV_LANE_F(b, c, d) _mm256_xor_si256(d, _mm256_and_si256(b, _mm256_xor_si256(c, d)))
// The same kind of choice with d as the selector: b where d is 1, c where d is 0. andnot inverts
// its first operand, so the order (d, c) matters.
#define OV_LANE_G(b, c, d) _mm256_or_si256(_mm256_and_si256(b, d), _mm256_andnot_si256(d, c))
// Parity of the three inputs: bits 1, 1, 0 give 0 and 1, 1, 1 give 1.
#define OV_LANE_H(b, c, d) _mm256_xor_si256(_mm256_xor_si256(b, c), d)
// Computes c ^ (b | ~d). AVX2 has no vector NOT, so d is inverted by an xor with all ones.
#define OV_LANE_I(b, c, d) _mm256_xor_si256(c, _mm256_or_si256(b, _mm256_xor_si256(d, ones)))

// One step for eight lanes: a = b + rotate(a + x[i] + k + f(b, c, d), s). The epi32 additions wrap
// modulo 2^32 inside a lane, as MD5 needs, with no carry into the neighbour. The sum goes into t
// first because the rotate macro expands its argument twice; for s = 7 it joins t << 7 with t >>
// 25. Constants above 0x7fffffff turn negative in int(k) but keep their bits.
#define OV_LANE_STEP(f, a, b, c, d, i, k, s)                                                    \
  {                                                                                             \
    __m256i t = _mm256_add_epi32(_mm256_add_epi32(a, x[i]), _mm256_set1_epi32(int(k)));         \
    t = _mm256_add_epi32(t, OV_LANE_##f(b, c, d));                                              \
    a = _mm256_add_epi32(OV_LANE_ROTATE(t, s), b);                                              \
  }

// Four words (from `word` on) of lanes i and i + 4 in one register.
#define OV_LANE_ROW(i, word)                                                                    \
  _mm256_inserti128_si256(                                                                      \
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks[i] + offset + 4 * (word)))), \
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks[(i) + 4] + offset + 4 * (word))), 1)

// Words `word` to `word` + 3 of every lane into x[word..word + 3]: a 4x4
// transpose in each 128-bit half.
#define OV_LANE_LOAD4(word)                                                                     \
  {                                                                                             \
    const __m256i r0 = OV_LANE_ROW(0, word), r1 = OV_LANE_ROW(1, word);                         \
    const __m256i t0 = _mm256_unpacklo_epi32(r0, r1), t1 = _mm256_unpackhi_epi32(r0, r1);       \
    const __m256i r2 = OV_LANE_ROW(2, word), r3 = OV_LANE_ROW(3, word);                         \
    const __m256i t2 = _mm256_unpacklo_epi32(r2, r3), t3 = _mm256_unpackhi_epi32(r2, r3);       \
    x[(word) + 0] = _mm256_unpacklo_epi64(t0, t2);                                              \
    x[(word) + 1] = _mm256_unpackhi_epi64(t0, t2);                                              \
    x[(word) + 2] = _mm256_unpacklo_epi64(t1, t3);                                              \
    x[(word) + 3] = _mm256_unpackhi_epi64(t1, t3);                                              \
  }

// The state stays in registers across all blocks, and lanes is written only after the last one. No
// step mixes lanes, so a repeated pointer in an unused lane cannot disturb the others. A count of
// 0 leaves the states as they were.
__attribute__((target("avx2"))) void Md5LanesTransform(Md5Lanes& lanes, const _byte* const* blocks,
                                                       _dword count) {
  const __m256i ones = _mm256_set1_epi32(-1);
  // Row w of mWords is word w of all eight lanes, 32 adjacent bytes, so one load fills one
  // register. The struct promises only the alignment of its words, hence the unaligned loads and
  // stores.
  __m256i* words = reinterpret_cast<__m256i*>(lanes.mWords);
  __m256i a = _mm256_loadu_si256(words + 0), b = _mm256_loadu_si256(words + 1);
  __m256i c = _mm256_loadu_si256(words + 2), d = _mm256_loadu_si256(words + 3);
  __m256i x[16];
  for (size_t offset = 0, end = size_t(count) * 64; offset != end; offset += 64) {
    // For word 0, unpacking 32-bit units gives t0 = lanes 0 1 0 1 | 4 5 4 5 and t2 = lanes 2 3 2 3
    // | 6 7 6 7; joining their low 64-bit halves gives x[0] = lanes 0 1 2 3 | 4 5 6 7. Pairing
    // lane i with i + 4 is what makes this order match mWords. No byte swap is needed, as x86 and
    // MD5 are both little-endian.
    OV_LANE_LOAD4(0)
    OV_LANE_LOAD4(4)
    OV_LANE_LOAD4(8)
    OV_LANE_LOAD4(12)
    const __m256i a0 = a, b0 = b, c0 = c, d0 = d;

    // The arguments rotate (a, d, c, b are updated in turn) instead of moving values between
    // registers. Each step reads the results of the ones before it, so the order is fixed. Later
    // rounds take the words in other orders: the second uses 5n + 1 mod 16, that is 1, 6, 11, 0
    // and so on.
    OV_LANE_STEP(F, a, b, c, d, 0, 0xd76aa478, 7)
    OV_LANE_STEP(F, d, a, b, c, 1, 0xe8c7b756, 12)
    OV_LANE_STEP(F, c, d, a, b, 2, 0x242070db, 17)
    OV_LANE_STEP(F, b, c, d, a, 3, 0xc1bdceee, 22)
    OV_LANE_STEP(F, a, b, c, d, 4, 0xf57c0faf, 7)
    OV_LANE_STEP(F, d, a, b, c, 5, 0x4787c62a, 12)
    OV_LANE_STEP(F, c, d, a, b, 6, 0xa8304613, 17)
    OV_LANE_STEP(F, b, c, d, a, 7, 0xfd469501, 22)
    OV_LANE_STEP(F, a, b, c, d, 8, 0x698098d8, 7)
    OV_LANE_STEP(F, d, a, b, c, 9, 0x8b44f7af, 12)
    OV_LANE_STEP(F, c, d, a, b, 10, 0xffff5bb1, 17)
    OV_LANE_STEP(F, b, c, d, a, 11, 0x895cd7be, 22)
    OV_LANE_STEP(F, a, b, c, d, 12, 0x6b901122, 7)
    OV_LANE_STEP(F, d, a, b, c, 13, 0xfd987193, 12)
    OV_LANE_STEP(F, c, d, a, b, 14, 0xa679438e, 17)
    OV_LANE_STEP(F, b, c, d, a, 15, 0x49b40821, 22)

    OV_LANE_STEP(G, a, b, c, d, 1, 0xf61e2562, 5)
    OV_LANE_STEP(G, d, a, b, c, 6, 0xc040b340, 9)
    OV_LANE_STEP(G, c, d, a, b, 11, 0x265e5a51, 14)
    OV_LANE_STEP(G, b, c, d, a, 0, 0xe9b6c7aa, 20)
    OV_LANE_STEP(G, a, b, c, d, 5, 0xd62f105d, 5)
    OV_LANE_STEP(G, d, a, b, c, 10, 0x02441453, 9)
    OV_LANE_STEP(G, c, d, a, b, 15, 0xd8a1e681, 14)
    OV_LANE_STEP(G, b, c, d, a, 4, 0xe7d3fbc8, 20)
    OV_LANE_STEP(G, a, b, c, d, 9, 0x21e1cde6, 5)
    OV_LANE_STEP(G, d, a, b, c, 14, 0xc33707d6, 9)
    OV_LANE_STEP(G, c, d, a, b, 3, 0xf4d50d87, 14)
    OV_LANE_STEP(G, b, c, d, a, 8, 0x455a14ed, 20)
    OV_LANE_STEP(G, a, b, c, d, 13, 0xa9e3e905, 5)
    OV_LANE_STEP(G, d, a, b, c, 2, 0xfcefa3f8, 9)
    OV_LANE_STEP(G, c, d, a, b, 7, 0x676f02d9, 14)
    OV_LANE_STEP(G, b, c, d, a, 12, 0x8d2a4c8a, 20)

    OV_LANE_STEP(H, a, b, c, d, 5, 0xfffa3942, 4)
    OV_LANE_STEP(H, d, a, b, c, 8, 0x8771f681, 11)
    OV_LANE_STEP(H, c, d, a, b, 11, 0x6d9d6122, 16)
    OV_LANE_STEP(H, b, c, d, a, 14, 0xfde5380c, 23)
    OV_LANE_STEP(H, a, b, c, d, 1, 0xa4beea44, 4)
    OV_LANE_STEP(H, d, a, b, c, 4, 0x4bdecfa9, 11)
    OV_LANE_STEP(H, c, d, a, b, 7, 0xf6bb4b60, 16)
    OV_LANE_STEP(H, b, c, d, a, 10, 0xbebfbc70, 23)
    OV_LANE_STEP(H, a, b, c, d, 13, 0x289b7ec6, 4)
    OV_LANE_STEP(H, d, a, b, c, 0, 0xeaa127fa, 11)
    OV_LANE_STEP(H, c, d, a, b, 3, 0xd4ef3085, 16)
    OV_LANE_STEP(H, b, c, d, a, 6, 0x04881d05, 23)
    OV_LANE_STEP(H, a, b, c, d, 9, 0xd9d4d039, 4)
    OV_LANE_STEP(H, d, a, b, c, 12, 0xe6db99e5, 11)
    OV_LANE_STEP(H, c, d, a, b, 15, 0x1fa27cf8, 16)
    OV_LANE_STEP(H, b, c, d, a, 2, 0xc4ac5665, 23)

    OV_LANE_STEP(I, a, b, c, d, 0, 0xf4292244, 6)
    OV_LANE_STEP(I, d, a, b, c, 7, 0x432aff97, 10)
    OV_LANE_STEP(I, c, d, a, b, 14, 0xab9423a7, 15)
    OV_LANE_STEP(I, b, c, d, a, 5, 0xfc93a039, 21)
    OV_LANE_STEP(I, a, b, c, d, 12, 0x655b59c3, 6)
    OV_LANE_STEP(I, d, a, b, c, 3, 0x8f0ccc92, 10)
    OV_LANE_STEP(I, c, d, a, b, 10, 0xffeff47d, 15)
    OV_LANE_STEP(I, b, c, d, a, 1, 0x85845dd1, 21)
    OV_LANE_STEP(I, a, b, c, d, 8, 0x6fa87e4f, 6)
    OV_LANE_STEP(I, d, a, b, c, 15, 0xfe2ce6e0, 10)
    OV_LANE_STEP(I, c, d, a, b, 6, 0xa3014314, 15)
    OV_LANE_STEP(I, b, c, d, a, 13, 0x4e0811a1, 21)
    OV_LANE_STEP(I, a, b, c, d, 4, 0xf7537e82, 6)
    OV_LANE_STEP(I, d, a, b, c, 11, 0xbd3af235, 10)
    OV_LANE_STEP(I, c, d, a, b, 2, 0x2ad7d2bb, 15)
    OV_LANE_STEP(I, b, c, d, a, 9, 0xeb86d391, 21)

    a = _mm256_add_epi32(a, a0);
    // The sums are the input state of the next block, which chains the blocks of each lane.
    b = _mm256_add_epi32(b, b0);
    c = _mm256_add_epi32(c, c0);
    d = _mm256_add_epi32(d, d0);
  }
  _mm256_storeu_si256(words + 0, a);
  _mm256_storeu_si256(words + 1, b);
  _mm256_storeu_si256(words + 2, c);
  _mm256_storeu_si256(words + 3, d);
}

#undef OV_LANE_LOAD4
#undef OV_LANE_ROW
#undef OV_LANE_STEP
#undef OV_LANE_I
#undef OV_LANE_H
#undef OV_LANE_G
#undef OV_LANE_F
#undef OV_LANE_ROTATE

}  // namespace Orvex

#endif
