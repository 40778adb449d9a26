// The copy window's end at start-up: the full bar, then the window goes.
// When the frame stage comes next, the start window (frame window 0) shows
// beneath the full bar meanwhile, without taking the activation; otherwise
// it stays hidden.

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <thread>

#include "launcher/core/LauncherState.h"
#include "launcher/core/LoopState.h"
#include "launcher/core/win32/StartupWindows.h"
#include "ui/frame/win32/FrameWindowTestSupport.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

struct CopyEndCase {
  const char* mName;
  _long mMcType;
  _long mExitState;
  _bool mGamePageFound;
  bool mStartWindowShows;
};

class CopyWindowEnd : public FrameWindowTest, public ::testing::WithParamInterface<CopyEndCase> {
 protected:
  CopyWindowEnd() { LoopState::Get() = LoopState(); }
  ~CopyWindowEnd() override { LoopState::Get() = LoopState(); }

  // What a second thread saw while the full bar was up.
  struct Seen {
    std::atomic<bool> mStartWindowShown{false};
    std::atomic<bool> mCopyWindowAbove{false};
    std::atomic<bool> mStartWindowActive{false};
  };

  // True when `upper` comes before `lower` among the top-level windows.
  static bool Above(HWND upper, HWND lower) {
    for (HWND window = ::GetTopWindow(nullptr); window != nullptr; window = ::GetWindow(window, GW_HWNDNEXT)) {
      if (window == upper) return true;
      if (window == lower) return false;
    }
    return false;
  }
};

}  // namespace

TEST_P(CopyWindowEnd, TheStartWindowShowsBeneathTheFullBarOnlyWhenTheFrameStageFollows) {
  const CopyEndCase& c = GetParam();
  Eval("_launcher:newFrameWin(6, 'copy', 300, 200, 550, 275, 1)");
  FrameWindow* launcher = new FrameWindow(0);
  ASSERT_TRUE(launcher->Create(800, 600, u"", 0, 0, FrameWindow::kLayered));
  // Changed by the scripts while hidden: its picture is due.
  launcher->Repaint();
  FrameWindow* copy = CopyProgressFrame();
  ASSERT_NE(copy, nullptr);
  const HWND copyWindow = copy->Handle();
  const HWND startWindow = launcher->Handle();

  LauncherState& state = LauncherState::Get();
  state.mMcType = c.mMcType;
  LoopState::Get().mExitState = c.mExitState;
  LoopState::Get().mGamePageFound = c.mGamePageFound;
  ShowCopyProgress(state);
  Pump(20);
  ASSERT_TRUE(::IsWindowVisible(copyWindow));
  ASSERT_FALSE(::IsWindowVisible(startWindow));

  Seen seen;
  std::atomic<bool> done{false};
  std::thread watch([&] {
    while (!done) {
      if (::IsWindow(copyWindow) && ::IsWindowVisible(startWindow)) {
        seen.mStartWindowShown = true;
        seen.mCopyWindowAbove = Above(copyWindow, startWindow);
        seen.mStartWindowActive = ::GetForegroundWindow() == startWindow;
        return;
      }
      ::Sleep(1);
    }
  });
  EndCopyProgress(state);
  done = true;
  watch.join();

  EXPECT_FALSE(::IsWindow(copyWindow));
  EXPECT_EQ(CopyProgressFrame(), nullptr);
  EXPECT_EQ(bool(::IsWindowVisible(startWindow)), c.mStartWindowShows);
  EXPECT_EQ(seen.mStartWindowShown.load(), c.mStartWindowShows);
  if (c.mStartWindowShows) {
    EXPECT_TRUE(seen.mCopyWindowAbove) << "the start window came up over the full bar";
    EXPECT_FALSE(seen.mStartWindowActive) << "the start window took the activation";
    // Shown, its picture was pushed: what the scripts drew ahead.
    EXPECT_EQ(launcher->Surface().Width(), 800);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Stages, CopyWindowEnd,
    ::testing::Values(CopyEndCase{"FrameStage", 1, _EXIT_RUNNING, _false, true},
                      CopyEndCase{"WebStage", 0, _EXIT_RUNNING, _false, false},
                      CopyEndCase{"LoaderStage", 2, _EXIT_RUNNING, _false, false},
                      CopyEndCase{"CopyModeEnds", 1, _EXIT_ENDED, _false, false},
                      CopyEndCase{"GamePageFound", 1, _EXIT_RUNNING, _true, false}),
    [](const ::testing::TestParamInfo<CopyEndCase>& info) { return std::string(info.param.mName); });
