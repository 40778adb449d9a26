#include "engine/platform/win32/TimerGuard.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "engine/platform/Clock.h"

using namespace Orvex;

TEST(TimerGuard, RecognisesPatchedEntries) {
  struct Case {
    unsigned char code[12];
    bool patched;
  } cases[] = {
      {{0xE9, 0x10, 0x20, 0x30, 0x40, 0x90}, true},   // jmp rel32
      {{0xEB, 0xF9, 0x90, 0x90, 0x90, 0x90}, true},   // hot-patch jump
      {{0xFF, 0x25, 0x00, 0x10, 0x40, 0x00}, true},   // jmp [address]
      {{0x68, 0x00, 0x10, 0x40, 0x00, 0xC3}, true},   // push; ret
      {{0xCC, 0x90, 0x90, 0x90, 0x90, 0x90}, true},   // breakpoint
      {{0x8B, 0xFF, 0x55, 0x8B, 0xEC, 0x83}, false},  // mov edi,edi; push ebp; mov ebp,esp
      {{0x55, 0x89, 0xE5, 0x83, 0xEC, 0x18}, false},  // push ebp; mov ebp,esp
      {{0xFF, 0x15, 0x00, 0x10, 0x40, 0x00}, false},  // call [address]
      {{0x68, 0x00, 0x10, 0x40, 0x00, 0xE8}, false},  // push; call
#ifdef _WIN64
      // The absolute jump of 64-bit patches, and a plain 64-bit prologue.
      {{0x48, 0xB8, 1, 2, 3, 4, 5, 6, 7, 8, 0xFF, 0xE0}, true},       // mov rax, imm64; jmp rax
      {{0x48, 0xB8, 1, 2, 3, 4, 5, 6, 7, 8, 0xFF, 0xD0}, false},      // mov rax, imm64; call rax
      {{0x48, 0x83, 0xEC, 0x28, 0x90, 0x90, 0x90, 0x90}, false},      // sub rsp, 40
#endif
  };
  for (const Case& c : cases) EXPECT_EQ(TimerGuard::LooksPatched(c.code), c.patched) << std::hex << int(c.code[0]);
  EXPECT_TRUE(TimerGuard::LooksPatched(nullptr));
}

namespace {
// value lies in [low - slack, high + slack], counting modulo 2^32.
bool Near(_dword value, _dword low, _dword high, _dword slack) {
  return static_cast<_dword>(value - low + slack) <= static_cast<_dword>(high - low + 2 * slack);
}
}  // namespace

// The shared tick data counts the same milliseconds as the system's tick
// function, and so does the engine's tick.
TEST(TimerGuard, SharedTickMatchesTheSystemTick) {
  for (int round = 0; round < 3; ++round) {
    const _dword before = ::GetTickCount();
    const _dword shared = TimerGuard::SharedTick();
    const _dword engine = Clock::Tick();
    const _dword after = ::GetTickCount();
    EXPECT_TRUE(Near(shared, before, after, 100)) << shared << " not in " << before << ".." << after;
    EXPECT_TRUE(Near(engine, before, after, 100)) << engine << " not in " << before << ".." << after;
    ::Sleep(30);
  }
}
