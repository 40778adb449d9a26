// The main window's messages and commands as the launcher handles them,
// with a real main window and frame windows: closing with and without an
// exit address, closing requests, log-off, closing frames, the IM item's
// signal, the boss-key settings, and the title-bar commands.

#include "launcher/core/win32/MainWindowMessages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "engine/platform/ProcessInfo.h"
#include "engine/platform/TestDirectory.h"
#include "engine/platform/WorkingDirectory.h"
#include "launcher/core/LauncherMessages.h"
#include "launcher/core/LauncherState.h"
#include "launcher/core/LocationSwitch.h"
#include "launcher/core/LoopState.h"
#include "launcher/core/win32/ConfirmationWindow.h"
#include "launcher/core/win32/LauncherCommands.h"
#include "ui/frame/FrameControls.h"
#include "ui/frame/win32/FrameWindowTestSupport.h"
#include "ui/main/MainWindow.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

std::u16string sSwitchedTo;

class MainWindowMessages : public FrameWindowTest {
 protected:
  MainWindowMessages() {
    LoopState::Get() = LoopState();
    LauncherState& state = LauncherState::Get();
    mSaved = {state.mExitURL, state.mLogoffURL, state.mBossKeyPrompt};
    state.mExitURL = u"";
    state.mLogoffURL = u"";
    sSwitchedTo.clear();
    InstallLocationSwitcher([](StringPtr url, _bool) { sSwitchedTo = url.Str(); });
    Eval("_launcher:newFrameWin(1, 'servers', 0, 0, 120, 200, 1)"
         "_launcher:newFrameWin(2, 'boss', 0, 0, 349, 164, 1)"
         "_launcher:addCheckBox(0, 136, 102, 15, 15, 2)"
         "_launcher:addHotkeyBox(0, 134, 54, 100, 26, '', 0, 12, 0xFFFFFF, 2)"
         "_launcher:newFrameWin(3, 'confirm', 0, 0, 300, 120, 1)"
         "_launcher:addLabel(0, 10, 10, 280, 20, '', '', 0xFFFFFF, 12, 0, 3)"
         "_launcher:addLabel(1, 10, 40, 280, 20, '', '', 0xFFFFFF, 12, 0, 3)");
    MainWindow& main = MainWindow::Get();
    main.mHook = OnMainWindowMessage;
    main.mCommandHandler = OnLauncherCommand;
    EXPECT_TRUE(main.Create(100, 100, 640, 480, u"main", 0x71));
    ::ShowWindow(main.Handle(), SW_SHOW);
    Pump();
    DropQuit();
  }
  ~MainWindowMessages() override {
    MainWindow& main = MainWindow::Get();
    main.mHook = nullptr;
    main.mCommandHandler = nullptr;
    main.FlashItem(0);
    main.Destroy();
    main.DestroyMenus();
    InstallLocationSwitcher(nullptr);
    LauncherState& state = LauncherState::Get();
    state.mExitURL = mSaved[0];
    state.mLogoffURL = mSaved[1];
    state.mBossKeyPrompt = mSaved[2];
    state.mPendingConfirm = 0;
    LoopState::Get() = LoopState();
    DropQuit();
  }

  static HWND Main() { return MainWindow::Get().Handle(); }
  static HWND Window(_long id) { return FrameWindow::Find(id)->Handle(); }
  static bool Visible(HWND window) { return ::IsWindowVisible(window) != FALSE; }

 private:
  std::vector<String> mSaved;
};

}  // namespace

// With an exit address, closing moves the launcher's page there and keeps
// the main window for the next cycle; without one, the confirmation window
// asks and nothing closes until it is answered.
TEST_F(MainWindowMessages, ClosingWithAndWithoutAnExitAddress) {
  LauncherState::Get().mExitURL = u"http://site/servers?_t=7";
  ::SendMessageW(Main(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(::IsWindow(Main()));
  EXPECT_EQ(sSwitchedTo, u"http://site/servers?_t=7");
  EXPECT_TRUE(DropQuit());
  EXPECT_EQ(LoopState::Get().mExitState, _EXIT_RUNNING);

  LauncherState::Get().mExitURL = u"";
  ::SendMessageW(Main(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(::IsWindow(Main()));
  EXPECT_TRUE(Visible(Window(3)));
  EXPECT_FALSE(DropQuit());
  // The answer ends the launcher.
  ::SendMessageW(Main(), _WM_CONFIRM, 3, 0);
  EXPECT_FALSE(Visible(Window(3)));
  EXPECT_TRUE(DropQuit());
  EXPECT_EQ(LoopState::Get().mExitState, _EXIT_USER_CLOSED);
}

TEST_F(MainWindowMessages, LauncherMessages) {
  // Another program asks the launcher to close.
  EXPECT_EQ(::SendMessageW(Main(), _WM_CLOSE_REQUEST, 0, 0), 0);
  EXPECT_TRUE(DropQuit());
  EXPECT_EQ(LoopState::Get().mExitState, _EXIT_USER_CLOSED);
  EXPECT_EQ(log.trace.Count(u"[MC] Notify to be closed"), 1u);

  // Log-off without an address does nothing; with one it leaves for it.
  ::SendMessageW(Main(), _WM_LOGOFF, 0, 0);
  EXPECT_FALSE(DropQuit());
  LauncherState::Get().mLogoffURL = u"http://site/logout";
  ::SendMessageW(Main(), _WM_LOGOFF, 0, 0);
  EXPECT_EQ(sSwitchedTo, u"http://site/logout");
  EXPECT_TRUE(DropQuit());
  EXPECT_EQ(log.trace.Count(u"[MC] Logoff to http://site/logout"), 1u);

  // Closing a frame window by id; a click on the main window hides the
  // server list, boss-key and confirmation windows.
  ::ShowWindow(Window(2), SW_SHOW);
  ::SendMessageW(Main(), _WM_CLOSE_FRAME, 2, 0);
  EXPECT_FALSE(Visible(Window(2)));
  for (_long id : {1, 2, 3}) ::ShowWindow(Window(id), SW_SHOW);
  ::SendMessageW(Main(), WM_LBUTTONDOWN, 0, 0);
  for (_long id : {1, 2, 3}) EXPECT_FALSE(Visible(Window(id))) << id;

  // The IM item's server name: believed from this thread only.
  Eval("_launcher:addCustomIMMenu(true, 7, 'menu_normal.png', 'menu_hover.png', 'menu_hover.png', 'VIP', "
       "'gsurl', '', 2, '', '')");
  const char16_t name[] = u"Moon server";
  std::atomic<bool> sent{false};
  std::thread other([&] {
    ::SendMessageW(Main(), _WM_GS_NAME, WPARAM(name), 0);
    sent = true;
  });
  while (!sent) Pump(10);  // a message sent from another thread arrives while this one pumps
  other.join();
  auto imText = [] {
    for (const TitleBarItem& item : MainWindow::Get().mRightMenus) {
      if (item.mId == _IM_MENU_ID) return std::u16string(item.mText.Str()) + (item.mVisibility == 255 ? u"+" : u"-");
    }
    return std::u16string(u"none");
  };
  EXPECT_EQ(imText(), u"VIP-");
  ::SendMessageW(Main(), _WM_GS_NAME, WPARAM(name), 0);
  EXPECT_EQ(imText(), u"Moon server+");
  EXPECT_EQ(log.trace.Count(u"[MC] Got gs name: Moon server"), 1u);

  // The IM item's new-message signal, and its end.
  ::SendMessageW(Main(), _WM_NEW_MESSAGE, 0, 0);
  EXPECT_EQ(MainWindow::Get().mFlashId, _IM_MENU_ID);
  ::SendMessageW(Main(), _WM_CLEAR_BLUR, 0, 0);
  EXPECT_EQ(MainWindow::Get().mFlashId, 0);
}

// A boss key without Ctrl, Alt or Shift while the switch is on is refused
// with the warning and the old key stays; with the switch off it is stored
// as none.
TEST_F(MainWindowMessages, BossKeySettings) {
  // Stored settings go to mcconfig.ini in the current directory: a
  // folder of the test's own.
  TestDirectory dir;
  const String saved = CurrentDirectory();
  ASSERT_TRUE(ChangeDirectory(dir.Path().c_str()));
  LauncherState& state = LauncherState::Get();
  const _long savedKey = state.mBossKey;
  const _bool savedOn = state.mBossKeyEnabled;
  state.mBossKeyPrompt = u"Too simple";
  state.mBossKey = 0x241;  // Ctrl+A
  FrameWindow& boss = *FrameWindow::Find(2);
  SetHotkey(boss, 'Q');
  SetTicked(boss, _true);
  ::ShowWindow(Window(2), SW_SHOW);
  ::SendMessageW(Main(), _WM_SETBOSS, 2, 0);
  EXPECT_EQ(state.mBossKey, 0x241);
  EXPECT_TRUE(Visible(Window(2)));
  EXPECT_TRUE(Visible(Window(3)));
  EXPECT_EQ(std::u16string(FrameWindow::Find(3)->Labels()[1].mText.Str()), u"Too simple");

  SetTicked(boss, _false);
  ::SendMessageW(Main(), _WM_SETBOSS, 2, 0);
  EXPECT_EQ(state.mBossKey, 0);
  EXPECT_FALSE(state.mBossKeyEnabled);
  EXPECT_FALSE(Visible(Window(2)));
  // Ids past the frame table are not the launcher's.
  EXPECT_FALSE(OnMainWindowMessage(WindowMessage{Main(), _WM_SETBOSS, 9, 0}));
  EXPECT_TRUE(dir.IsFile("mcconfig.ini"));
  state.mBossKey = savedKey;
  state.mBossKeyEnabled = savedOn;
  ChangeDirectory(saved);
}

TEST_F(MainWindowMessages, TitleBarCommands) {
  // Maximise and restore.
  OnLauncherCommand(1008, u"", u"");
  EXPECT_TRUE(::IsZoomed(Main()));
  OnLauncherCommand(1009, u"", u"");
  EXPECT_FALSE(::IsZoomed(Main()));
  // The boss-key window toggles, centred on the main window.
  OnLauncherCommand(1017, u"", u"");
  EXPECT_TRUE(Visible(Window(2)));
  RECT boss, main;
  ::GetWindowRect(Window(2), &boss);
  ::GetWindowRect(Main(), &main);
  EXPECT_NEAR((boss.left + boss.right) / 2, (main.left + main.right) / 2, 1);
  OnLauncherCommand(1017, u"", u"");
  EXPECT_FALSE(Visible(Window(2)));
  // Minimise hides the launcher's small windows first.
  ::ShowWindow(Window(1), SW_SHOW);
  OnLauncherCommand(1010, u"", u"");
  EXPECT_FALSE(Visible(Window(1)));
  EXPECT_TRUE(::IsIconic(Main()));
  ::ShowWindow(Main(), SW_RESTORE);
  // The custom close button with an exit address leaves for it.
  LauncherState::Get().mExitURL = u"http://site/servers";
  OnLauncherCommand(1007, u"", u"");
  EXPECT_EQ(sSwitchedTo, u"http://site/servers");
  EXPECT_TRUE(DropQuit());
  EXPECT_EQ(log.trace.Count(u"[MC] Exit to http://site/servers"), 1u);
  // Only web addresses open in the browser.
  OnLauncherCommand(0, u"", u"file:///c:/windows/system32/calc.exe");
  EXPECT_EQ(log.trace.Count(u"[MC] Refused to open a non-web address"), 1u);
}

TEST(LauncherCommands, WebAddresses) {
  const struct {
    const char16_t* url;
    bool web;
  } cases[] = {{u"http://a/", true},   {u"HTTPS://a/b", true}, {u"https:", false},
               {u"ftp://a/", false},   {u"calc.exe", false},   {u"", false},
               {u" http://a/", false}, {u"file:///c:/x", false}};
  for (const auto& c : cases) EXPECT_EQ(bool(IsWebAddress(c.url)), c.web);
}
