/*
 * Checks that a key-down message is offered to the web window enclosing its target, and that the
 * message loop still dispatches it afterwards. The fixture builds two window trees, one under the
 * web window class and one under a class with a longer name, and installs a translator. That
 * translator and the window procedure append to two global lists, so a test can compare what was
 * offered with what reached a window. The lists outlive each fixture, so its constructor empties
 * them.
 */
#include "engine/platform/win32/WebAccelerator.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/win32/MessageLoop.h"
#include "engine/platform/win32/PlatformTestSupport.h"
#include "engine/platform/win32/UniqueHandle.h"

using namespace Orvex;
using namespace OrvexTest;

namespace {

struct Seen {
  HWND window;
  UINT message;
};
std::vector<Seen> gTranslated;
std::vector<Seen> gDispatched;

void RecordingTranslator(HWND webWindow, const MSG& message) { gTranslated.push_back({webWindow, message.message}); }

LRESULT CALLBACK RecordingProcedure(HWND window, UINT message, WPARAM first, LPARAM second) {
  // Only key messages are kept, because creating and showing windows sends many others that would
  // upset the counts.
  if (message == WM_KEYDOWN || message == WM_KEYUP) gDispatched.push_back({window, message});
  return ::DefWindowProcW(window, message, first, second);
}

// Runs again for each test: registering a name already taken fails, the result is ignored, and the
// class from the first test stays in use.
void RegisterClassOnce(const wchar_t* name) {
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = &RecordingProcedure;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.lpszClassName = name;
  ::RegisterClassExW(&windowClass);
}

HWND Create(const wchar_t* className, HWND parent) {
  const DWORD style = parent != nullptr ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_VISIBLE;
  return ::CreateWindowExW(0, className, L"", style, 0, 0, 100, 100, parent, nullptr, ::GetModuleHandleW(nullptr),
                           nullptr);
}

_bool EndWhenIdle(_dword) { return _false; }

// A web window with a page inside it, and a window outside any web window.
class WebAcceleratorTest : public ::testing::Test {
 protected:
  WebAcceleratorTest() {
    RegisterClassOnce(L"Orvex Web Window");
    RegisterClassOnce(L"Orvex Web Window Test");
    RegisterClassOnce(L"Orvex Test Child");
    mWeb.Reset(Create(L"Orvex Web Window", nullptr));
    mBrowser.Reset(Create(L"Orvex Test Child", mWeb.Get()));
    mPage.Reset(Create(L"Orvex Test Child", mBrowser.Get()));
    // This class name begins with the web window's full name, so a prefix comparison would accept
    // it.
    mLookalike.Reset(Create(L"Orvex Web Window Test", nullptr));
    mOutside.Reset(Create(L"Orvex Test Child", mLookalike.Get()));
    gTranslated.clear();
    gDispatched.clear();
    WebAccelerator::SetTranslator(&RecordingTranslator);
  }
  ~WebAcceleratorTest() override { WebAccelerator::SetTranslator(nullptr); }

  MSG KeyDown(HWND window) {
    MSG message = {};
    message.hwnd = window;
    message.message = WM_KEYDOWN;
    message.wParam = VK_TAB;
    return message;
  }

  // Members are destroyed in reverse order of declaration, so each child's wrapper goes before its
  // parent's.
  UniqueWindow mWeb, mBrowser, mPage, mLookalike, mOutside;
};

}  // namespace

TEST_F(WebAcceleratorTest, KeyDownReachesTheEnclosingWebWindow) {
  for (HWND window : {mWeb.Get(), mBrowser.Get(), mPage.Get()}) {
    gTranslated.clear();
    EXPECT_TRUE(WebAccelerator::Offer(KeyDown(window)));
    ASSERT_EQ(gTranslated.size(), 1u);
    EXPECT_EQ(gTranslated[0].window, mWeb.Get());
  }
}

TEST_F(WebAcceleratorTest, OtherMessagesAndWindowsAreLeftAlone) {
  // The class name must match exactly.
  EXPECT_FALSE(WebAccelerator::Offer(KeyDown(mOutside.Get())));
  MSG keyUp = KeyDown(mPage.Get());
  keyUp.message = WM_KEYUP;
  EXPECT_FALSE(WebAccelerator::Offer(keyUp));
  EXPECT_TRUE(gTranslated.empty());
  // Without a translator a web window is still found.
  WebAccelerator::SetTranslator(nullptr);
  EXPECT_TRUE(WebAccelerator::Offer(KeyDown(mPage.Get())));
}

TEST_F(WebAcceleratorTest, TheLoopOffersKeyDownsAndDispatchesThemAnyway) {
  ::PostMessageW(mPage.Get(), WM_KEYDOWN, VK_TAB, 0);
  ::PostMessageW(mPage.Get(), WM_KEYUP, VK_TAB, 0);
  ::PostMessageW(mOutside.Get(), WM_KEYDOWN, VK_TAB, 0);
  EXPECT_FALSE(MessageLoop::Run(mWeb.Get(), &EndWhenIdle, _false));
  ASSERT_EQ(gTranslated.size(), 1u);
  EXPECT_EQ(gTranslated[0].window, mWeb.Get());
  // The three posted messages reach the window procedure in posting order, although only the
  // page's key-down was translated: offering a message does not consume it.
  ASSERT_EQ(gDispatched.size(), 3u);
  EXPECT_EQ(gDispatched[0].window, mPage.Get());
  EXPECT_EQ(gDispatched[0].message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(gDispatched[1].message, static_cast<UINT>(WM_KEYUP));
  EXPECT_EQ(gDispatched[2].window, mOutside.Get());
}
