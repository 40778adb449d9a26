// The IM and video windows with a real main window: where the IM window
// opens (the settings' place, below the IM item inside the main window, or
// near the screen's top right), the IM item toggling it, both windows with
// the boss key, and the video window keeping with the main window.

#include "launcher/core/win32/IMWindow.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/win32/TrayIcon.h"
#include "launcher/core/LauncherMessages.h"
#include "launcher/core/win32/LauncherActions.h"
#include "launcher/core/win32/LauncherCommandsTestSupport.h"
#include "launcher/core/win32/VideoWindow.h"
#include "ui/web/win32/WebPage.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

const char16_t* const kIMAddress = u"http://127.0.0.1:9/im";

// A custom title bar with the IM item at the right.
const char* const kTitleBar =
    "_launcher:setCustomTitleBarBackground('title_left.png', 'title_mid.png', 'title_right.png')\n"
    "_launcher:setCustomMenuBarMargins(4, 200, 120, 6)\n"
    "_launcher:addCustomIMMenu(true, 7, 'menu_normal.png', 'menu_hover.png', 'menu_hover.png', 'IM', "
    "'gsurl', '', 2, 'close_hover.png', 'close_hover.png')\n";

class IMVideoWindowTest : public LauncherCommandsTest {
 protected:
  static void Settings(_long x, _long y, _long width, _long height) {
    IMWindowSettings& im = LauncherState::Get().mIMWindow;
    im = IMWindowSettings();
    im.mX = x;
    im.mY = y;
    im.mWidth = width;
    im.mHeight = height;
    im.mBorderColor = 0x302050;
    im.mTitleBackground = u"title_mid.png";
    im.mCloseNormal = u"close_normal.png";
  }
  static RECT Item() {
    RECT item = {0, 0, 0, 0};
    EXPECT_TRUE(MainWindow::Get().TitleBarItemScreenRect(_IM_MENU_ID, item));
    return item;
  }
  static HWND IM() { return IMWindow() != nullptr ? IMWindow()->Handle() : nullptr; }
  // The main window with the IM item, and the IM window opened from it
  // (made by the first press, shown by the second).
  void ShowIMWindow() {
    CreateMain(kTitleBar);
    InstallLauncherActions();
    Settings(0, 0, 200, 260);
    for (int press = 0; press < 2; ++press) OnLauncherCommand(_IM_MENU_ID, u"", kIMAddress);
  }
};

}  // namespace

TEST_F(IMVideoWindowTest, TheIMWindowOpensBelowItsItemInsideTheMainWindow) {
  CreateMain(kTitleBar);
  // Not laid out yet (the item shows once it has a name): no place below it.
  Settings(0, 0, 120, 300);
  OpenIMWindow(kIMAddress, u"Chat", _false);
  ASSERT_NE(IM(), nullptr);
  EXPECT_EQ(Rect(IM()).left, ::GetSystemMetrics(SM_CXSCREEN) - 120 - 30);
  MainWindow::Get().UpdateTitleBarItem(_IM_MENU_ID, u"", u"IM", 255);
  ::RedrawWindow(Main(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  Pump();
  const RECT item = Item();
  ASSERT_LT(item.left, item.right);
  ASSERT_GT(item.bottom, Rect(Main()).top);
  const RECT main = Rect(Main());
  const struct {
    _long x, y, width;
    _long left, top;  // where it opens
  } cases[] = {
      {300, 200, 240, 300, 200},                          // the settings' place
      {0, 0, 120, item.left, item.bottom},                // below the item
      {0, 0, 600, main.right - 6 - 600, item.bottom},     // moved left to end inside the main window
  };
  for (const auto& c : cases) {
    Settings(c.x, c.y, c.width, 300);
    OpenIMWindow(kIMAddress, u"Chat", _true);
    ASSERT_NE(IM(), nullptr);
    const RECT place = Rect(IM());
    EXPECT_EQ(place.left, c.left) << c.width;
    EXPECT_EQ(place.top, c.top) << c.width;
    EXPECT_EQ(place.right - place.left, c.width);
    EXPECT_EQ(place.bottom - place.top, 300);
    const std::string line = "[MC] Open IM window: http://127.0.0.1:9/im, Chat, xy(" + std::to_string(c.left) + ", " +
                             std::to_string(c.top) + "), wh(" + std::to_string(c.width) + ", 300)";
    EXPECT_EQ(log.trace.Count(std::u16string(line.begin(), line.end()).c_str()), 1u) << line;
  }
  EXPECT_EQ(IMWindow()->mMode, WebPage::kFree);
  EXPECT_EQ(IMWindow()->mOwner, Main());
  EXPECT_EQ(IMWindow()->mBorderColor, 0x302050u);
  EXPECT_TRUE(IMWindow()->mTitleImage != nullptr);
}

TEST_F(IMVideoWindowTest, WithoutTheItemTheIMWindowOpensNearTheScreensTopRight) {
  CreateMain();
  Settings(0, 0, 200, 260);
  OpenIMWindow(kIMAddress, u"Chat", _false);
  ASSERT_NE(IM(), nullptr);
  const RECT place = Rect(IM());
  EXPECT_EQ(place.left, ::GetSystemMetrics(SM_CXSCREEN) - 200 - 30);
  EXPECT_EQ(place.top, 60);
  // An empty address makes no window.
  DeleteIMWindow();
  OpenIMWindow(u"", u"Chat", _false);
  EXPECT_EQ(IMWindow(), nullptr);
}

// The IM item: the first press makes the window (hidden, titled), the next
// shows it (and ends the item's blinking), the next hides it; minimising
// the launcher hides it as well.
TEST_F(IMVideoWindowTest, TheIMItemMakesShowsAndHidesTheWindow) {
  CreateMain(kTitleBar);
  Settings(0, 0, 200, 260);
  LauncherState::Get().mIMTitle = u"Chat";
  OnLauncherCommand(_IM_MENU_ID, u"", kIMAddress);
  ASSERT_NE(IM(), nullptr);
  HWND im = IM();
  EXPECT_FALSE(Visible(im));
  wchar_t title[32] = {};
  ::GetWindowTextW(im, title, 32);
  EXPECT_EQ(std::wstring(title), L"Chat");

  MainWindow::Get().FlashItem(_IM_MENU_ID);
  OnLauncherCommand(_IM_MENU_ID, u"", kIMAddress);
  EXPECT_EQ(IM(), im);
  EXPECT_TRUE(Visible(im));
  EXPECT_EQ(MainWindow::Get().mFlashId, 0);
  OnLauncherCommand(_IM_MENU_ID, u"", kIMAddress);
  EXPECT_FALSE(Visible(im));
  OnLauncherCommand(_IM_MENU_ID, u"", kIMAddress);
  EXPECT_TRUE(Visible(im));
  EXPECT_EQ(log.trace.Count(u"[MC] Open IM window:"), 1u);

  OnLauncherCommand(1010, u"", u"");
  EXPECT_FALSE(Visible(im));
  EXPECT_TRUE(::IsIconic(Main()));
}

// Hidden by the boss key, the launcher takes the IM window along (and back
// when it showed) and the video window goes for good.
TEST_F(IMVideoWindowTest, TheBossKeyTakesTheIMWindowAlongAndEndsTheVideo) {
  ShowIMWindow();
  ASSERT_TRUE(Visible(IM()));
  ASSERT_TRUE(OpenVideoWindow(20, 60, 200, 150, u"Video", u"http://127.0.0.1:9/video"));

  ::SendMessageW(Main(), WM_HOTKEY, 0, 0);
  EXPECT_FALSE(Visible(Main()));
  EXPECT_FALSE(Visible(IM()));
  EXPECT_EQ(VideoWindow(), nullptr);
  ::SendMessageW(Main(), WM_HOTKEY, 0, 0);
  EXPECT_TRUE(Visible(Main()));
  EXPECT_TRUE(Visible(IM()));

  // Hidden before, it stays hidden.
  OnLauncherCommand(_IM_MENU_ID, u"", kIMAddress);
  ASSERT_FALSE(Visible(IM()));
  ::SendMessageW(Main(), WM_HOTKEY, 0, 0);
  ::SendMessageW(Main(), WM_HOTKEY, 0, 0);
  EXPECT_TRUE(Visible(Main()));
  EXPECT_FALSE(Visible(IM()));
  TrayIcon::Remove(Main());
}

// While the boss key hides the launcher nothing of it shows: a new message
// from the IM page (getNewMsg) neither shows nor flashes the IM window, a
// page that finishes loading stays hidden, a video opened meanwhile waits.
// The key brings back what showed before, and the video.
TEST_F(IMVideoWindowTest, WhileTheBossKeyHidesTheLauncherNothingOfItShows) {
  ShowIMWindow();
  ASSERT_TRUE(Visible(IM()));
  ::SendMessageW(Main(), WM_HOTKEY, 0, 0);
  ASSERT_FALSE(Visible(IM()));

  ::SendMessageW(IM(), 1224, 0, 0);
  EXPECT_EQ(log.trace.Count(u"webpage got new msg"), 1u);
  IMWindow()->mDone = _true;
  ::SendMessageW(IM(), 1283, 0, 0);
  ASSERT_TRUE(OpenVideoWindow(20, 60, 200, 150, u"Video", u"http://127.0.0.1:9/video"));
  Pump(200);
  for (HWND window : {Main(), IM(), VideoWindow()->Handle()}) EXPECT_FALSE(Visible(window));
  EXPECT_FALSE(::IsIconic(IM()));

  ::SendMessageW(Main(), WM_HOTKEY, 0, 0);
  for (HWND window : {Main(), IM(), VideoWindow()->Handle()}) EXPECT_TRUE(Visible(window));
  // Back on screen, a hidden IM window shows minimised on a new message.
  OnLauncherCommand(_IM_MENU_ID, u"", kIMAddress);
  ASSERT_FALSE(Visible(IM()));
  ::SendMessageW(IM(), 1224, 0, 0);
  EXPECT_TRUE(Visible(IM()) && ::IsIconic(IM()));
  TrayIcon::Remove(Main());
}

// The video window moves with the main window, stays above it while it is
// active and drops out of the topmost band when another program is.
TEST_F(IMVideoWindowTest, TheVideoWindowKeepsWithTheMainWindow) {
  CreateMain();
  Settings(0, 0, 200, 260);
  ASSERT_TRUE(OpenVideoWindow(40, 60, 200, 150, u"Video", u"http://127.0.0.1:9/video"));
  HWND video = VideoWindow()->Handle();
  auto topmost = [&] { return (::GetWindowLongW(video, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
  EXPECT_TRUE(topmost());

  ::SetWindowPos(Main(), nullptr, 150, 130, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  const RECT main = Rect(Main());
  const RECT place = Rect(video);
  EXPECT_EQ(place.left, main.left + 40);
  EXPECT_EQ(place.top, main.top + 60);
  EXPECT_FALSE(mHost.Forwarded(WM_WINDOWPOSCHANGED).empty());

  ::SendMessageW(Main(), WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_FALSE(topmost());
  EXPECT_FALSE(VideoWindow()->mTopmost);
  ::SendMessageW(Main(), WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_TRUE(topmost());
  // Activating the video window itself keeps it on top.
  ::SendMessageW(Main(), WM_ACTIVATE, WA_INACTIVE, LPARAM(video));
  EXPECT_TRUE(topmost());
  EXPECT_FALSE(mHost.Forwarded(WM_ACTIVATE).empty());
}
