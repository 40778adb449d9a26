/*
 * Tests the tray icon in two steps: the structure that Describe fills in for the shell, checked
 * field by field without showing anything, and then adding and removing an icon for a real window.
 */
#include "engine/platform/win32/TrayIcon.h"

#include <gtest/gtest.h>

#include "engine/platform/win32/PlatformTestSupport.h"
#include "engine/platform/win32/UniqueHandle.h"

using namespace Orvex;
using namespace OrvexTest;

TEST(TrayIcon, DescribesIconZeroWithCallbackAndCutTip) {
  // The tip field holds 128 characters with its terminator, so 200 are cut to 127.
  const std::wstring longTip(200, L'x');
  struct Case {
    std::wstring tip;
    std::wstring shown;
  } cases[] = {{L"Micro Client Ω", L"Micro Client Ω"}, {longTip, longTip.substr(0, 127)}, {L"", L""}};
  HWND window = reinterpret_cast<HWND>(0x1234);
  for (const Case& c : cases) {
    // Left uninitialised on purpose of the check: every field compared below has to be set by
    // Describe.
    NOTIFYICONDATAW data;
    TrayIcon::Describe(window, E(c.tip), data);
    // The version-2 layout: 936 bytes in a 32-bit program, 952 in a 64-bit one.
    EXPECT_EQ(data.cbSize, sizeof(void*) == 8 ? 952u : 936u);
    EXPECT_EQ(data.hWnd, window);
    EXPECT_EQ(data.uID, 0u);
    EXPECT_EQ(data.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
    EXPECT_EQ(data.uCallbackMessage, static_cast<UINT>(WM_USER + 66));
    EXPECT_EQ(std::wstring(data.szTip), c.shown);
  }
}

TEST(TrayIcon, AddsAndRemovesTheIconOfAWindow) {
  // STATIC is a system window class, so the test needs no class registration of its own.
  UniqueWindow window(::CreateWindowExW(0, L"STATIC", L"tray owner", WS_OVERLAPPED, 0, 0, 100, 100, nullptr,
                                        nullptr, nullptr, nullptr));
  ASSERT_TRUE(window);
  ASSERT_TRUE(TrayIcon::Add(window.Get(), u"Micro Client"));
  EXPECT_TRUE(TrayIcon::Remove(window.Get()));
  // Only an icon that is there can be deleted.
  EXPECT_FALSE(TrayIcon::Remove(window.Get()));
}
