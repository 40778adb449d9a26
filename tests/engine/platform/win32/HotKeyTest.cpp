/*
 * Checks how a hot key code is split into the arguments of RegisterHotKey, then the registration
 * with the system itself. The system grants a combination to one holder at a time, so a second
 * window trying to register it shows whether it is taken. Key presses are synthesized and the
 * resulting message arrives later through the queue, which is why it is polled for. Both tests end
 * by setting code 0, which frees the combination.
 */
#include "engine/platform/win32/HotKey.h"

#include <gtest/gtest.h>

#include "engine/platform/win32/PlatformTestSupport.h"
#include "engine/platform/win32/UniqueHandle.h"

using namespace Orvex;
using namespace OrvexTest;

TEST(HotKey, CodeToModifiersAndKey) {
  struct Case {
    // The low byte is the key and the byte above holds the modifiers: 0x0341 splits into 0x03,
    // Ctrl with Shift, and 0x41, the letter A. In 0x0F70 the bit 0x08 has no counterpart and is
    // dropped.
    _dword code;
    UINT modifiers;
    UINT key;
  } cases[] = {
      {0x0341, MOD_CONTROL | MOD_SHIFT, 0x41},
      {0x0441, MOD_ALT, 0x41},
      {0x0F70, MOD_SHIFT | MOD_CONTROL | MOD_ALT, 0x70},  // the extended-key flag is dropped
      {0x0041, 0, 0x41},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HotKey::Modifiers(c.code), c.modifiers) << std::hex << c.code;
    EXPECT_EQ(HotKey::VirtualKey(c.code), c.key) << std::hex << c.code;
  }
}

namespace {

HWND CreateOwner() {
  return ::CreateWindowExW(0, L"STATIC", L"hot key owner", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                           nullptr, nullptr);
}

// Registration of a combination by another window: fails while the combination is taken.
bool CanRegister(HWND window, UINT modifiers, UINT key) {
  // A successful probe is undone at once, so asking does not itself take the combination.
  if (!::RegisterHotKey(window, 7, modifiers, key)) return false;
  ::UnregisterHotKey(window, 7);
  return true;
}

void Press(const std::vector<WORD>& keys) {
  std::vector<INPUT> inputs;
  for (WORD key : keys) {
    INPUT down = {};
    down.type = INPUT_KEYBOARD;
    down.ki.wVk = key;
    inputs.push_back(down);
  }
  // Keys are released in reverse order, so the modifiers are held for as long as the last key is
  // down, and none stays pressed afterwards.
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
    INPUT up = {};
    up.type = INPUT_KEYBOARD;
    up.ki.wVk = *it;
    up.ki.dwFlags = KEYEVENTF_KEYUP;
    inputs.push_back(up);
  }
  ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// The WM_HOTKEY that reached the window within a second, if any.
bool TakeHotKeyMessage(HWND window, MSG& message) {
  // 100 tries with 10 ms between them make up the second.
  for (int i = 0; i < 100; ++i) {
    if (::PeekMessageW(&message, window, WM_HOTKEY, WM_HOTKEY, PM_REMOVE)) return true;
    ::Sleep(10);
  }
  return false;
}

}  // namespace

TEST(HotKey, CtrlShiftARegistersAndFires) {
  UniqueWindow owner(CreateOwner());
  UniqueWindow other(CreateOwner());
  ASSERT_TRUE(owner && other);
  ASSERT_TRUE(HotKey::Set(owner.Get(), 0x0341));
  EXPECT_FALSE(CanRegister(other.Get(), MOD_CONTROL | MOD_SHIFT, 'A'));
  // Ctrl+A without Shift is still free, so exactly the requested combination was taken.
  EXPECT_TRUE(CanRegister(other.Get(), MOD_CONTROL, 'A'));

  Press({VK_CONTROL, VK_SHIFT, 'A'});
  MSG message;
  ASSERT_TRUE(TakeHotKeyMessage(owner.Get(), message));
  EXPECT_EQ(message.wParam, 0u);
  // The message carries the modifiers in the low word of lParam and the virtual key in the high
  // word.
  EXPECT_EQ(LOWORD(message.lParam), MOD_CONTROL | MOD_SHIFT);
  EXPECT_EQ(HIWORD(message.lParam), 'A');

  // Code 0 removes the registration and reports false.
  EXPECT_FALSE(HotKey::Set(owner.Get(), 0));
  EXPECT_TRUE(CanRegister(other.Get(), MOD_CONTROL | MOD_SHIFT, 'A'));
}

TEST(HotKey, ANewCodeReplacesTheOldOne) {
  UniqueWindow owner(CreateOwner());
  UniqueWindow other(CreateOwner());
  ASSERT_TRUE(HotKey::Set(owner.Get(), 0x0341));
  ASSERT_TRUE(HotKey::Set(owner.Get(), 0x0442));
  // The first combination is free again without a call with code 0 in between.
  EXPECT_TRUE(CanRegister(other.Get(), MOD_CONTROL | MOD_SHIFT, 'A'));
  EXPECT_FALSE(CanRegister(other.Get(), MOD_ALT, 'B'));
  // Code 0 reports false even when it removes a registration, so the result is not checked.
  HotKey::Set(owner.Get(), 0);
}
