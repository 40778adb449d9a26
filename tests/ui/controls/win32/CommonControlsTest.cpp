// The common controls library is not linked with the program: it is loaded
// on first need, or ahead on a worker thread, and its classes are registered
// from it either way.

#include "ui/controls/CommonControls.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace Orvex;

TEST(CommonControls, LoadedAheadTheyRegisterAWorkingHotkeyClass) {
  LoadCommonControlsAhead();
  LoadCommonControlsAhead();
  ASSERT_TRUE(RegisterCommonControls(ICC_HOTKEY_CLASS));
  EXPECT_NE(::GetModuleHandleW(L"comctl32.dll"), nullptr);

  HWND box = ::CreateWindowExW(0, HOTKEY_CLASSW, L"", WS_POPUP, 0, 0, 120, 24, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(box, nullptr);
  const WPARAM key = MAKEWORD('K', HOTKEYF_CONTROL | HOTKEYF_ALT);
  ::SendMessageW(box, HKM_SETHOTKEY, key, 0);
  EXPECT_EQ(::SendMessageW(box, HKM_GETHOTKEY, 0, 0), LRESULT(key));
  ::DestroyWindow(box);
}

TEST(CommonControls, ThreadsAskingTogetherAllGetTheClasses) {
  LoadCommonControlsAhead();
  std::vector<std::thread> askers;
  std::vector<int> registered(4, 0);
  for (size_t i = 0; i < registered.size(); ++i) {
    askers.emplace_back([&registered, i] { registered[i] = RegisterCommonControls(ICC_HOTKEY_CLASS) ? 1 : 0; });
  }
  for (std::thread& asker : askers) asker.join();
  EXPECT_EQ(registered, std::vector<int>(4, 1));
}
