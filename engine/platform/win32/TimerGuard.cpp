#include "engine/platform/win32/TimerGuard.h"

#include <windows.h>

namespace Orvex {

_bool TimerGuard::LooksPatched(const void* code) {
  if (code == nullptr) return _true;
  const unsigned char* p = static_cast<const unsigned char*>(code);
  switch (p[0]) {
    case 0xE9:  // jmp rel32
    case 0xEB:  // jmp rel8 (also the hot-patch jump)
    case 0xCC:  // int3
      return _true;
    case 0xFF:  // jmp [address]
      return p[1] == 0x25;
    case 0x68:  // push imm32; ret
      return p[5] == 0xC3;
#ifdef _WIN64
    case 0x48:  // mov rax, imm64; jmp rax
      return p[1] == 0xB8 && p[10] == 0xFF && p[11] == 0xE0;
#endif
    default:
      return _false;
  }
}

_dword TimerGuard::SharedTick() {
  // The shared user data page: tick multiplier at 0x004, the tick count as a
  // {low, high1, high2} time at 0x320, written high2, low, high1.
  const volatile unsigned char* base = reinterpret_cast<const volatile unsigned char*>(0x7FFE0000);
  const ULONG multiplier = *reinterpret_cast<const volatile ULONG*>(base + 0x004);
  ULONG low;
  LONG high;
  for (;;) {
    high = *reinterpret_cast<const volatile LONG*>(base + 0x324);
    low = *reinterpret_cast<const volatile ULONG*>(base + 0x320);
    if (high == *reinterpret_cast<const volatile LONG*>(base + 0x328)) break;
    YieldProcessor();
  }
  const ULONGLONG ms = ((static_cast<ULONGLONG>(low) * multiplier) >> 24) +
                       ((static_cast<ULONGLONG>(static_cast<ULONG>(high)) * multiplier) << 8);
  return static_cast<_dword>(ms);
}

}  // namespace Orvex
