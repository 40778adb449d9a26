#include "engine/common/Random.h"

#include "engine/common/Kernel.h"

namespace Orvex {

_dword Random() {
  _dword seed = gKernel->GetRandomSeed() * 214013u + 2531011u;
  gKernel->SetRandomSeed(seed);
  return (seed >> 16) & 0x7FFF;
}

_long RandomRange(_long a, _long b) {
  if (b < a) {
    _long t = a;
    a = b;
    b = t;
  }
  // The span is computed in 32-bit unsigned arithmetic: the whole range of
  // _long gives 0, which returns a.
  _dword span = static_cast<_dword>(b) - static_cast<_dword>(a) + 1u;
  if (span == 0 || a == b) return a;
  return static_cast<_long>(static_cast<_dword>(a) + Random() % span);
}

}  // namespace Orvex
