#include "engine/platform/win32/MessageLoop.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/Clock.h"
#include "engine/platform/win32/EngineWindow.h"
#include "engine/platform/win32/PlatformTestSupport.h"
#include "engine/platform/win32/UniqueHandle.h"

using namespace Orvex;
using namespace OrvexTest;

namespace {

// The order in which the loop reached the hook and the idle callback.
struct LoopLog {
  std::vector<_dword> events;  // message numbers, and 0 for an idle round
  std::vector<_dword> elapsed;
  bool handleClose = false;
  size_t idleRounds = 0;  // rounds before the idle callback answers false
  _dword idleBudgetMs = 5000;
};
LoopLog gLoop;

_bool LoggingHook(const WindowMessage& message) {
  if (message.mMessage >= WM_USER || message.mMessage == WM_CLOSE) gLoop.events.push_back(message.mMessage);
  return message.mMessage == WM_CLOSE ? gLoop.handleClose : _false;
}

// Ends the loop after the planned rounds, or at the latest after the budget,
// so that a loop that fails to end never hangs the test.
_bool CountingIdle(_dword elapsed) {
  gLoop.events.push_back(0);
  gLoop.elapsed.push_back(elapsed);
  _dword total = 0;
  for (_dword e : gLoop.elapsed) total += e;
  return gLoop.elapsed.size() < gLoop.idleRounds && total < gLoop.idleBudgetMs;
}

// Dispatches whatever is waiting, the window system's own events included.
void DrainMessages() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

bool QuitWaiting() {
  MSG message;
  return ::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
}

class MessageLoopTest : public ::testing::Test {
 protected:
  MessageLoopTest() {
    gLoop = LoopLog();
    mWindow.SetMessageHook(&LoggingHook);
    mCreated = mWindow.Create(300, 200, 50, 50, u"loop", nullptr);
  }
  ~MessageLoopTest() override {
    MSG message;
    while (::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }

  EngineWindow mWindow;
  bool mCreated = false;
};

}  // namespace

TEST_F(MessageLoopTest, IdleAnsweringFalseEndsTheLoopWithoutAQuitMessage) {
  ASSERT_TRUE(mCreated);
  ::PostMessageW(mWindow.Handle(), WM_USER + 1, 0, 0);
  ::PostMessageW(mWindow.Handle(), WM_USER + 2, 0, 0);
  gLoop.idleRounds = 1;
  EXPECT_FALSE(MessageLoop::Run(mWindow.Handle(), &CountingIdle, _false));
  // Waiting messages are dispatched before the idle round.
  EXPECT_EQ(gLoop.events, (std::vector<_dword>{WM_USER + 1, WM_USER + 2, 0}));
  EXPECT_FALSE(QuitWaiting());
}

TEST(MessageLoop, ACloseTheHookLeavesEndsTheLoop) {
  struct Case {
    bool handled;
    bool endsByQuit;
  } cases[] = {{false, true}, {true, false}};
  for (const Case& c : cases) {
    gLoop = LoopLog();
    gLoop.handleClose = c.handled;
    gLoop.idleRounds = 20;
    EngineWindow window;
    window.SetMessageHook(&LoggingHook);
    ASSERT_TRUE(window.Create(300, 200, 50, 50, u"closing", nullptr));
    ::PostMessageW(window.Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(MessageLoop::Run(window.Handle(), &CountingIdle, _false), c.endsByQuit) << c.handled;
    ASSERT_FALSE(gLoop.events.empty());
    EXPECT_EQ(gLoop.events.front(), static_cast<_dword>(WM_CLOSE));
    // A handled close leaves the loop to its idle callback.
    EXPECT_EQ(gLoop.elapsed.size(), c.endsByQuit ? 0u : 20u);
    EXPECT_EQ(::IsWindow(window.Handle()) != FALSE, c.handled);
  }
}

TEST_F(MessageLoopTest, IdleReceivesTheMillisecondsSinceThePreviousRound) {
  ASSERT_TRUE(mCreated);
  ::ShowWindow(mWindow.Handle(), SW_MINIMIZE);
  ASSERT_TRUE(::IsIconic(mWindow.Handle()));
  // Minimised, the loop sleeps 200 ms after each idle round.
  gLoop.idleRounds = 4;
  const _qword start = Clock::Counter();
  EXPECT_FALSE(MessageLoop::Run(mWindow.Handle(), &CountingIdle, _false));
  const double total = Clock::ElapsedMilliseconds(start, Clock::Counter());
  ASSERT_EQ(gLoop.elapsed.size(), 4u);
  _dword sum = 0;
  for (size_t i = 0; i < gLoop.elapsed.size(); ++i) {
    if (i > 0) {
      EXPECT_GE(gLoop.elapsed[i], 190u) << "round " << i;
    }
    sum += gLoop.elapsed[i];
  }
  // The rounds add up to the time the loop ran (tick granularity aside).
  EXPECT_LE(sum, total + 20);
  EXPECT_GE(sum + 20, total - 200);
}

TEST_F(MessageLoopTest, SleepFollowsTheWindowState) {
  ASSERT_TRUE(mCreated);
  HWND window = mWindow.Handle();
  ::SetForegroundWindow(window);
  ASSERT_EQ(::GetForegroundWindow(), window);
  EXPECT_EQ(MessageLoop::IdleSleep(window, _false), 0u);
  EXPECT_EQ(MessageLoop::IdleSleep(window, _true), 10u);

  UniqueWindow other(::CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                       nullptr, nullptr, nullptr));
  ::SetForegroundWindow(other.Get());
  ASSERT_EQ(::GetForegroundWindow(), other.Get());
  EXPECT_EQ(MessageLoop::IdleSleep(window, _false), 20u);
  EXPECT_EQ(MessageLoop::IdleSleep(window, _true), 20u);

  ::ShowWindow(window, SW_MINIMIZE);
  EXPECT_EQ(MessageLoop::IdleSleep(window, _false), 200u);
  EXPECT_EQ(MessageLoop::IdleSleep(window, _true), 200u);
}

// The running loop keeps its answer about the foreground window between
// rounds, but the window's deactivation makes it ask again at once: it
// notices soon that the window went to the background, and sleeps 20 ms a
// round from then on.
struct BackgroundSwitch {
  HWND window = nullptr;
  HWND other = nullptr;
  size_t switchAfter = 0;  // rounds in the foreground
  _dword afterSwitch = 0;  // milliseconds of rounds since the switch
  bool disturbed = false;  // a window of another program took the foreground
  std::vector<_dword> elapsed;
};
BackgroundSwitch gSwitch;

_bool SwitchingIdle(_dword elapsed) {
  gSwitch.elapsed.push_back(elapsed);
  if (gSwitch.elapsed.size() > gSwitch.switchAfter) gSwitch.afterSwitch += elapsed;
  if (gSwitch.elapsed.size() == gSwitch.switchAfter) {
    if (::GetForegroundWindow() != gSwitch.window) gSwitch.disturbed = true;
    ::SetForegroundWindow(gSwitch.other);
  }
  return gSwitch.afterSwitch < 150 && gSwitch.elapsed.size() < 1000000;
}

TEST_F(MessageLoopTest, TheRunningLoopNoticesTheBackgroundSoon) {
  ASSERT_TRUE(mCreated);
  HWND window = mWindow.Handle();
  UniqueWindow other(::CreateWindowExW(0, L"STATIC", L"other", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                                       nullptr));
  ::ShowWindow(other.Get(), SW_SHOWNOACTIVATE);
  // Test programs run side by side on one display: a window of another one
  // may take the foreground while the loop runs. Such a run says nothing,
  // and the scenario runs again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    // Focus changes still on their way (the other window showing, the
    // windows of earlier tests going) are taken first.
    DrainMessages();
    ::SetForegroundWindow(window);
    DrainMessages();
    ASSERT_EQ(::GetForegroundWindow(), window);
    gSwitch = BackgroundSwitch();
    gSwitch.window = window;
    gSwitch.other = other.Get();
    gSwitch.switchAfter = 200;
    EXPECT_FALSE(MessageLoop::Run(window, &SwitchingIdle, _false));
    if (!gSwitch.disturbed && ::GetForegroundWindow() == other.Get()) break;
  }
  ASSERT_FALSE(gSwitch.disturbed);
  ASSERT_EQ(::GetForegroundWindow(), other.Get());
  ASSERT_GT(gSwitch.elapsed.size(), 204u);
  // In the foreground the rounds do not sleep: 200 rounds take far less than
  // the 4 s that 20 ms each would.
  _dword foreground = 0;
  for (size_t i = 1; i < 200; ++i) foreground += gSwitch.elapsed[i];
  EXPECT_LT(foreground, 1000u);
  // After the switch the rounds that do not sleep last at most a few
  // milliseconds together (the age of the foreground answer); then every
  // round sleeps 20 ms.
  _dword unslept = 0;
  size_t slept = 0;
  for (size_t i = 200; i < gSwitch.elapsed.size(); ++i) {
    if (gSwitch.elapsed[i] >= 15) {
      ++slept;
    } else {
      EXPECT_EQ(slept, 0u) << "round " << i << " did not sleep after one that did";
      unslept += gSwitch.elapsed[i];
    }
  }
  EXPECT_LE(unslept, 20u);
  EXPECT_GE(slept, 4u);
}
