// Named calls (1086) sent to the real main window: the player's kick-out
// call, "refresh", "logindone", "openvideo" with too few and enough values,
// calls for the game, and calls from another thread or posted, which are
// never believed.

#include "launcher/core/win32/NamedCalls.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/platform/win32/MessageLoop.h"
#include "launcher/core/LauncherMessages.h"
#include "launcher/core/NamedCall.h"
#include "launcher/core/win32/LauncherCommandsTestSupport.h"
#include "ui/web/win32/WebPage.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

Variable StringValue(const char16_t* text) {
  Variable value(u"", _VAR_STRING);
  value.SetText(text);
  return value;
}

Variable NumberValue(_long number) {
  Variable value(u"", _VAR_INT32);
  value.SetInt32(number);
  return value;
}

class NamedCallsTest : public LauncherCommandsTest {
 protected:
  NamedCallsTest() {
    CreateMain();
    LauncherState::Get().mKickFunc = u"kick";
  }
  static LRESULT Call(const char16_t* name, NamedCall* call) {
    return ::SendMessageW(Main(), _WM_INVOKE, WPARAM(name), LPARAM(call));
  }
};

}  // namespace

// The kick-out call logs off at the exit address, else at the server's
// log-off address; with neither nothing happens.
TEST_F(NamedCallsTest, KickOutLogsOffAtTheExitAddressFirst) {
  const struct {
    const char16_t* exitURL;
    const char16_t* serverLogoff;
    const char16_t* expected;  // null: nothing happens
  } cases[] = {
      {u"http://site/exit", u"http://site/server-logout", u"http://site/exit"},
      {u"", u"http://site/server-logout", u"http://site/server-logout"},
      {u"", u"", nullptr},
  };
  for (const auto& c : cases) {
    sSwitches.clear();
    LauncherState::Get().mExitURL = c.exitURL;
    ServerList::Get().mLogoffURL = c.serverLogoff;
    EXPECT_EQ(Call(u"kick", nullptr), 0);
    if (c.expected == nullptr) {
      EXPECT_TRUE(sSwitches.empty());
      EXPECT_FALSE(DropQuit());
      continue;
    }
    ASSERT_EQ(sSwitches.size(), 1u);
    EXPECT_EQ(sSwitches[0].mURL, c.expected);
    EXPECT_FALSE(sSwitches[0].mRestart);
    EXPECT_TRUE(DropQuit());
    EXPECT_EQ(log.trace.Count((std::u16string(u"[MC] Logoff to ") + c.expected).c_str()), 1u);
  }
  EXPECT_EQ(log.trace.Count(u"[MC] _WM_INVOKE called, kick"), 3u);
  // The kick-out call is the game's business only by its own name.
  EXPECT_TRUE(mHost.Forwarded(_WM_INVOKE).empty());
}

TEST_F(NamedCallsTest, RefreshLeavesForAWebAddressOnly) {
  NamedCall call;
  call.mArguments.Add(StringValue(u"http://site/page2"));
  Call(u"refresh", &call);
  ASSERT_EQ(sSwitches.size(), 1u);
  EXPECT_EQ(sSwitches[0].mURL, u"http://site/page2");
  EXPECT_FALSE(sSwitches[0].mRestart);
  EXPECT_TRUE(DropQuit());
  EXPECT_EQ(log.trace.Count(u"[MC] _WM_INVOKE called, refresh"), 1u);

  // Without a record, without arguments, with a number for the address or
  // with an address that is no web address: nothing moves.
  NamedCall empty;
  NamedCall number;
  number.mArguments.Add(NumberValue(7));
  NamedCall file;
  file.mArguments.Add(StringValue(u"file:///c:/windows/system32/calc.exe"));
  for (NamedCall* bad : {static_cast<NamedCall*>(nullptr), &empty, &number, &file}) Call(u"refresh", bad);
  EXPECT_EQ(sSwitches.size(), 1u);
  EXPECT_FALSE(DropQuit());
  EXPECT_EQ(log.trace.Count(u"[MC] refresh refused a non-web address: file:///c:/windows/system32/calc.exe"), 1u);
}

TEST_F(NamedCallsTest, LoginDoneIsNoted) {
  EXPECT_FALSE(LoopState::Get().mLoginDone);
  Call(u"logindone", nullptr);
  EXPECT_TRUE(LoopState::Get().mLoginDone);
}

// "openvideo" wants x, y, width, height, title and address: with five
// values it logs the count and answers nothing; with six the video window
// opens once, inside the main window, and the answer is true.
TEST_F(NamedCallsTest, OpenVideoCountsItsValuesAndOpensOneWindow) {
  Variable answer;
  NamedCall five;
  five.mResult = &answer;
  for (_long n : {40, 60, 320, 240}) five.mArguments.Add(NumberValue(n));
  five.mArguments.Add(StringValue(u"Video"));
  Call(u"openvideo", &five);
  EXPECT_EQ(log.trace.Count(u"[MC] Open video param count error 5"), 1u);
  EXPECT_TRUE(answer.IsAny());
  EXPECT_EQ(VideoWindow(), nullptr);

  NamedCall six = five;
  six.mArguments.Add(StringValue(u"http://127.0.0.1:9/video"));
  Call(u"openvideo", &six);
  ASSERT_NE(VideoWindow(), nullptr);
  EXPECT_EQ(answer.Type(), _VAR_BOOL);
  EXPECT_TRUE(answer.Bool());
  HWND video = VideoWindow()->Handle();
  EXPECT_TRUE(Visible(video));
  EXPECT_EQ(VideoWindow()->mMode, WebPage::kInsideOwner);
  const RECT main = Rect(Main());
  const RECT place = Rect(video);
  EXPECT_EQ(place.left, main.left + 40);
  EXPECT_EQ(place.top, main.top + 60);
  EXPECT_EQ(place.right - place.left, 320);
  wchar_t title[32] = {};
  ::GetWindowTextW(video, title, 32);
  EXPECT_EQ(std::wstring(title), L"Video");

  // Asked again: the same window, shown again.
  ::ShowWindow(video, SW_HIDE);
  answer.Clear();
  Call(u"openvideo", &six);
  EXPECT_EQ(VideoWindow()->Handle(), video);
  EXPECT_TRUE(Visible(video));
  EXPECT_TRUE(answer.Bool());

  // An empty address opens nothing and answers false.
  DeleteVideoWindow();
  NamedCall none = five;
  none.mArguments.Add(StringValue(u""));
  Call(u"openvideo", &none);
  EXPECT_EQ(VideoWindow(), nullptr);
  EXPECT_EQ(answer.Type(), _VAR_BOOL);
  EXPECT_FALSE(answer.Bool());
}

// A call the launcher does not know goes to the game, whose answer comes
// back to the sender.
TEST_F(NamedCallsTest, OtherCallsGoToTheGame) {
  mHost.mTakes = _WM_INVOKE;
  mHost.mAnswer = 77;
  NamedCall call;
  EXPECT_EQ(Call(u"pluginok", &call), 77);
  const auto forwarded = mHost.Forwarded(_WM_INVOKE);
  ASSERT_EQ(forwarded.size(), 1u);
  EXPECT_EQ(forwarded[0].mSecond, LPARAM(&call));
  EXPECT_EQ(log.trace.Count(u"[MC] _WM_INVOKE called, pluginok"), 1u);
}

// The name and the record point into the sender's memory: sent from
// another thread, or posted and taken by the launcher's message loop, the
// call is ignored and reaches nobody.
TEST_F(NamedCallsTest, CallsFromElsewhereAreIgnored) {
  std::atomic<bool> sent{false};
  std::thread other([&] {
    ::SendMessageW(Main(), _WM_INVOKE, WPARAM(u"logindone"), 0);
    sent = true;
  });
  while (!sent) Pump(10);
  other.join();
  EXPECT_FALSE(LoopState::Get().mLoginDone);
  EXPECT_EQ(log.trace.Count(u"[MC] Message 1086 with a pointer from another thread ignored"), 1u);

  ASSERT_TRUE(::PostMessageW(Main(), _WM_INVOKE, WPARAM(u"logindone"), 0));
  EXPECT_FALSE(MessageLoop::Run(Main(), [](_dword) { return _false; }, _false));
  EXPECT_FALSE(LoopState::Get().mLoginDone);
  EXPECT_EQ(log.trace.Count(u"[MC] Message 1086 with a pointer from another thread ignored"), 2u);
  EXPECT_EQ(log.trace.Count(u"[MC] _WM_INVOKE called"), 0u);
  EXPECT_TRUE(mHost.Forwarded(_WM_INVOKE).empty());
}
