// The main window's traffic with the game, with a real main window and a
// recording game host: unconsumed messages reach the game and its answer
// comes back (the window's own handling stays when the game declines),
// resizing fits the pages and the game window, clicks focus the game,
// the game and page items, refresh, and messages for the QQGame client.

#include "launcher/core/win32/MainWindowMessages.h"

#include <gtest/gtest.h>

#include <string>

#include "launcher/core/LauncherMessages.h"
#include "launcher/core/win32/ChildProcess.h"
#include "launcher/core/win32/LauncherActions.h"
#include "engine/platform/win32/TrayIcon.h"
#include "launcher/core/win32/LauncherCommandsTestSupport.h"
#include "launcher/core/win32/MainWindowSetup.h"
#include "launcher/core/win32/Refresh.h"
#include "engine/platform/win32/RegistryKey.h"
#include "launcher/desktop/QQGameBridge.h"
#include "launcher/desktop/win32/QQGameFolder.h"
#include "ui/web/win32/WebPage.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

const _dword kGameMessage = WM_USER + 500;

class GameMessagesTest : public LauncherCommandsTest {
 protected:
  GameMessagesTest() {
    LauncherState::Get().mGameMargins = GameMargins{10, 20, 30, 40};
    CreateMain();
  }
  ~GameMessagesTest() override { LauncherState::Get().mGameMargins = GameMargins(); }
  static RECT Client(HWND window) {
    RECT rect = {0, 0, 0, 0};
    ::GetClientRect(window, &rect);
    return rect;
  }
  // A page of the main window, listed under the id.
  static WebPage* AddPage(_long id) {
    WebPage* page = WebPage::Create(WebPage::kChild, Main(), 0, 0, 50, 50);
    SetPage(id, page);
    return page;
  }
};

}  // namespace

// What the launcher leaves goes to the game, and the game's answer is the
// window's; declined, the message gets the window's default handling.
TEST_F(GameMessagesTest, UnconsumedMessagesReachTheGameAndItsAnswerComesBack) {
  mHost.mTakes = kGameMessage;
  mHost.mAnswer = 4321;
  EXPECT_EQ(::SendMessageW(Main(), kGameMessage, 7, 8), 4321);
  const auto forwarded = mHost.Forwarded(kGameMessage);
  ASSERT_EQ(forwarded.size(), 1u);
  EXPECT_EQ(forwarded[0].mWindow, Main());
  EXPECT_EQ(forwarded[0].mFirst, WPARAM(7));
  EXPECT_EQ(forwarded[0].mSecond, LPARAM(8));

  wchar_t title[16] = {};
  EXPECT_EQ(::SendMessageW(Main(), WM_GETTEXT, 16, LPARAM(title)), 4);
  EXPECT_EQ(std::wstring(title), L"main");
  EXPECT_FALSE(mHost.Forwarded(WM_GETTEXT).empty());

  // Messages the launcher takes never reach the game; ids past the frame
  // table do.
  ::SendMessageW(Main(), _WM_CLOSE_REQUEST, 0, 0);
  EXPECT_TRUE(DropQuit());
  EXPECT_TRUE(mHost.Forwarded(_WM_CLOSE_REQUEST).empty());
  ::SendMessageW(Main(), _WM_CLOSE_FRAME, 9, 0);
  EXPECT_EQ(mHost.Forwarded(_WM_CLOSE_FRAME).size(), 1u);

  // Without a game, nothing is forwarded and nothing breaks.
  InstallGameHost(nullptr);
  EXPECT_EQ(::SendMessageW(Main(), kGameMessage, 7, 8), 0);
  EXPECT_EQ(mHost.Forwarded(kGameMessage).size(), 1u);
}

// Every allowed close, already confirmed or turned into the exit address,
// is shown to the game and taken by the launcher: the quit message ends the
// cycle and the window stays for teardown (or the next cycle).
TEST_F(GameMessagesTest, AnAllowedCloseReachesTheGameAndKeepsTheWindow) {
  const struct {
    _long exitState;
    const char16_t* exitURL;
  } cases[] = {{_EXIT_USER_CLOSED, u""}, {_EXIT_ENDED, u""}, {_EXIT_RUNNING, u"http://127.0.0.1:9/servers"}};
  for (const auto& c : cases) {
    mHost.mForwarded.clear();
    mHost.mTakes = WM_CLOSE;
    LoopState::Get().mExitState = c.exitState;
    LauncherState::Get().mExitURL = c.exitURL;
    EXPECT_EQ(::SendMessageW(Main(), WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(mHost.Forwarded(WM_CLOSE).size(), 1u) << c.exitState;
    EXPECT_TRUE(::IsWindow(Main())) << c.exitState;
    EXPECT_TRUE(DropQuit()) << c.exitState;
  }
  EXPECT_EQ(sSwitches.size(), 1u);
}

// Teardown of the main window, in its order: the tray icon and the hot key
// go while the window still exists (the system drops a dead window's icon
// on its own, so only then is their removal seen), the loader is unloaded
// while the game window still exists, then both windows go.
TEST_F(GameMessagesTest, DestroyingTheMainWindowUnloadsTheGameFirst) {
  struct Host : RecordingGameHost {
    void Unload() override {
      RecordingGameHost::Unload();
      HWND main = MainWindow::Get().Handle();
      mSeen.push_back({GameWindowExists(), ::IsWindow(main) != FALSE, TrayIcon::Remove(main) != 0,
                       ::UnregisterHotKey(main, 0) != FALSE});
    }
    struct Seen {
      bool game, main, icon, hotKey;
    };
    std::vector<Seen> mSeen;
  } host;
  InstallGameHost(&host);
  HWND main = Main();
  ASSERT_TRUE(TrayIcon::Add(main, u"demo"));
  ASSERT_TRUE(CreateGameWindow(main));
  ASSERT_TRUE(RegisterBossKey(main, 0x0600 | VK_F9));
  DestroyMainWindow();
  EXPECT_FALSE(::IsWindow(main));
  EXPECT_FALSE(GameWindowExists());
  ASSERT_FALSE(host.mSeen.empty()) << "the loader was not unloaded";
  const auto& first = host.mSeen.front();
  EXPECT_TRUE(first.game) << "the loader was unloaded after its window went";
  EXPECT_TRUE(first.main);
  EXPECT_FALSE(first.icon) << "the tray icon was still there";
  EXPECT_FALSE(first.hotKey) << "the hot key was still registered";
  EXPECT_EQ(log.trace.Count(u"[MC] Tray icon removed"), 1u);
  InstallGameHost(&mHost);
}

TEST_F(GameMessagesTest, ResizingFitsThePagesAndTheGameWindow) {
  WebPage* page = AddPage(5);
  ASSERT_TRUE(CreateGameWindow(Main()));
  mHost.mForwarded.clear();
  ::SetWindowPos(Main(), nullptr, 0, 0, 700, 560, SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  const RECT client = Client(Main());
  RECT shown = Rect(page->Handle());
  ::MapWindowPoints(HWND_DESKTOP, Main(), reinterpret_cast<POINT*>(&shown), 2);
  EXPECT_EQ(shown.left, 0);
  EXPECT_EQ(shown.top, 0);
  EXPECT_EQ(shown.right, client.right);
  EXPECT_EQ(shown.bottom, client.bottom);
  RECT game = Rect(GameWindow().Handle());
  ::MapWindowPoints(HWND_DESKTOP, ::GetParent(GameWindow().Handle()), reinterpret_cast<POINT*>(&game), 2);
  const RECT host = Client(::GetParent(GameWindow().Handle()));
  EXPECT_EQ(game.left, 10);
  EXPECT_EQ(game.top, 20);
  EXPECT_EQ(game.right, host.right - 30);
  EXPECT_EQ(game.bottom, host.bottom - 40);
  // The main window's resize is the launcher's; the game sees only its own
  // window's, which that resize caused.
  const auto sizes = mHost.Forwarded(WM_SIZE);
  ASSERT_FALSE(sizes.empty());
  for (const WindowMessage& size : sizes) EXPECT_EQ(size.mWindow, GameWindow().Handle());
}

// Pressing a button on the main window gives the game window the focus
// (the left one also closes the small frame windows); releasing gives it
// back to the main window. The game sees every click.
TEST_F(GameMessagesTest, ClicksFocusTheGame) {
  ASSERT_TRUE(CreateGameWindow(Main()));
  HWND game = GameWindow().Handle();
  for (UINT press : {UINT(WM_LBUTTONDOWN), UINT(WM_RBUTTONDOWN)}) {
    ::SetFocus(Main());
    ::ShowWindow(Window(1), SW_SHOW);
    ::SendMessageW(Main(), press, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(::GetFocus(), game) << press;
    EXPECT_EQ(Visible(Window(1)), press == WM_RBUTTONDOWN) << press;
    ::SendMessageW(Main(), press + 1, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(::GetFocus(), Main()) << press;
    EXPECT_EQ(mHost.Forwarded(press).size(), 1u);
    EXPECT_EQ(mHost.Forwarded(press + 1).size(), 1u);
  }
}

// The game items bring the launcher's page and the game back; page items
// show their page, made from the item's address, and hide a game the
// script started.
TEST_F(GameMessagesTest, GameAndPageItems) {
  ASSERT_TRUE(CreateGameWindow(Main()));
  HWND game = GameWindow().Handle();
  LauncherState& state = LauncherState::Get();
  state.mMcType = 2;
  OnLauncherCommand(1000, u"", u"");
  EXPECT_EQ(FindPage(-1), nullptr);  // the script's own loader: no page made
  EXPECT_EQ(::GetFocus(), game);

  OnLauncherCommand(7, u"Forum", u"http://127.0.0.1:9/forum");
  WebPage* forum = FindPage(7);
  ASSERT_NE(forum, nullptr);
  EXPECT_FALSE(Visible(game));
  EXPECT_EQ(forum->mOwner, Main());
  OnLauncherCommand(1000, u"", u"");
  EXPECT_TRUE(Visible(game));
  EXPECT_EQ(::GetFocus(), game);

  state.mMcType = 0;
  OnLauncherCommand(1000, u"", u"");
  EXPECT_NE(FindPage(-1), nullptr);
  OnLauncherCommand(7, u"Forum", u"http://127.0.0.1:9/forum");
  EXPECT_EQ(FindPage(7), forum);
  EXPECT_TRUE(Visible(game));
}

// Refresh with a running game: the script's loader loads afresh; a logged-in
// game is told; otherwise the launcher's page restarts at its address. A
// second refresh in the same cycle is ignored.
TEST_F(GameMessagesTest, RefreshWithARunningGame) {
  InstallLauncherActions();
  WebPage* launcher = AddPage(-1);
  ASSERT_TRUE(CreateGameWindow(Main()));
  ::ShowWindow(GameWindow().Handle(), SW_SHOW);
  LauncherState& state = LauncherState::Get();
  LoopState& loop = LoopState::Get();
  mHost.mLoaded = _true;
  mHost.mCalls.clear();

  state.mMcType = 2;
  OnLauncherCommand(1001, u"", u"");
  EXPECT_EQ(mHost.mCalls, (std::vector<std::string>{"unload", "prepare stage", "prepare and load"}));
  EXPECT_EQ(log.trace.Count(u"[MC] Refresh, re-initializing"), 1u);
  OnLauncherCommand(1001, u"", u"");
  EXPECT_EQ(mHost.mCalls.size(), 3u);

  loop.mRefreshGuard = 0;
  state.mMcType = 0;
  loop.mLoginDone = _true;
  OnLauncherCommand(1001, u"", u"");
  const auto told = mHost.Forwarded(1091);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].mFirst, WPARAM(1));
  EXPECT_EQ(told[0].mSecond, LPARAM(0));
  EXPECT_EQ(log.trace.Count(u"[MC] Send msg to game, 1091, 1, 0"), 1u);
  EXPECT_TRUE(sSwitches.empty());

  // Through the confirmation window's answer too.
  loop.mRefreshGuard = 0;
  loop.mLoginDone = _false;
  RunConfirmedAction(_CONFIRM_REFRESH);
  ASSERT_EQ(sSwitches.size(), 1u);
  EXPECT_EQ(sSwitches[0].mURL, std::u16string(launcher->CurrentURL().Str()));
  EXPECT_TRUE(sSwitches[0].mRestart);
  EXPECT_TRUE(DropQuit());
  EXPECT_EQ(log.trace.Count(u"[MC] Refresh " + sSwitches[0].mURL), 1u);

  // No game loaded: no cycle ends, nothing reaches the game.
  mHost.mLoaded = _false;
  loop.mRefreshGuard = 0;
  OnLauncherCommand(1001, u"", u"");
  EXPECT_EQ(sSwitches.size(), 1u);
  EXPECT_FALSE(DropQuit());
  EXPECT_EQ(mHost.Forwarded(1091).size(), 1u);
}

// Message 1281 sends its packet to the QQGame client (a stand-in library)
// when both numbers are set, and only from this thread.
TEST_F(GameMessagesTest, QQGameClientMessages) {
  // The stand-in is the installed platform, as its setup records it.
  RegistryKey platform;
  ASSERT_TRUE(platform.Create(HKEY_LOCAL_MACHINE, kQQGameKey, KEY_SET_VALUE | KEY_WOW64_32KEY));
  const std::wstring folder = BuildPath(ORVEX_BINARY_DIR "/qqgame-double");
  ASSERT_TRUE(platform.SetString(kQQGameValue, reinterpret_cast<const _char*>(folder.c_str())));
  ASSERT_TRUE(CreateTencentClient(u"room"));
  HMODULE library = ::GetModuleHandleW(L"QQGameProcMsgHelper.dll");
  ASSERT_NE(library, nullptr);
  auto report = reinterpret_cast<int (*)(char*, int)>(reinterpret_cast<void*>(::GetProcAddress(library, "OrvexDoubleReport")));
  static char text[4096];
  report(text, sizeof(text));

  QQGameMessage both;
  both.mFirst = 5;
  both.mSecond = 6;
  both.mFirstText = u"a";
  both.mSecondText = u"bc";
  QQGameMessage half = both;
  half.mSecond = 0;
  EXPECT_EQ(::SendMessageW(Main(), _WM_QQGAME, WPARAM(&half), 0), 0);
  EXPECT_EQ(::SendMessageW(Main(), _WM_QQGAME, 0, 0), 0);
  report(text, sizeof(text));
  EXPECT_EQ(std::string(text), "");
  ::SendMessageW(Main(), _WM_QQGAME, WPARAM(&both), 0);
  report(text, sizeof(text));
  EXPECT_EQ(std::string(text), "send 5 6 1 2 [a] [bc]\n");
  EXPECT_TRUE(mHost.Forwarded(_WM_QQGAME).empty());
  CloseTencentBridge();
  platform.DeleteValue(kQQGameValue);
}
