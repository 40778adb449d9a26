/*
 * Checks the LauncherState singleton: its initial values, and what happens when a second instance
 * is constructed. Both tests read the one object that Get returns, so the defaults are found only
 * if no earlier test in the same process has left changed fields behind.
 */
#include <gtest/gtest.h>

#include "engine/common/LogCapture.h"
#include "launcher/core/LauncherState.h"

using namespace Orvex;

TEST(LauncherState, StartsWithTheDocumentedDefaults) {
  LauncherState& state = LauncherState::Get();
  EXPECT_EQ(0, state.mPendingConfirm);
  EXPECT_TRUE(state.mTitle.IsEmpty() && state.mAppName.IsEmpty() && state.mFileName.IsEmpty());
  EXPECT_EQ(std::u16string(u"提示"), state.mPromptCaption.Str());
  EXPECT_EQ(std::u16string(u"确定清理游戏缓存数据吗？"), state.mCleanCachePrompt.Str());
  EXPECT_EQ(std::u16string(u"是否确定退出微端？"), state.mExitPrompt.Str());
  EXPECT_EQ(std::u16string(u"VIP专线"), state.mIMTitle.Str());
  EXPECT_EQ(std::u16string(u"设置的老板键太简单，请至少使用Ctrl，Alt或Shift中的一个键"), state.mBossKeyPrompt.Str());
  EXPECT_EQ(std::u16string(u"当前服与要切换的服一致，继续将导致游戏界面刷新，请确认是否继续？"),
            state.mSameServerPrompt.Str());
  EXPECT_EQ(0x71u, state.mMainStyle);
  EXPECT_EQ(1200, state.mWidth);
  EXPECT_EQ(900, state.mHeight);
  EXPECT_EQ(900, state.mAppSize);
  EXPECT_EQ(3000, state.mAppTimeout);
  EXPECT_FALSE(state.mUseCurrentPath || state.mShortcutWanted || state.mAbort || state.mBossKeyEnabled ||
               state.mAppAutoStart);
  EXPECT_EQ(0, state.mMcType);
  EXPECT_EQ(0, state.mStartMode);
  EXPECT_EQ(0, state.mBossKey);
  for (FrameWindow* frame : state.mFrames) EXPECT_EQ(nullptr, frame);
  EXPECT_EQ(0u, state.mPages.Count());
  EXPECT_EQ(0u, state.mLoaderParams.Count() + state.mFrameURLs.Count() + state.mQuietURLs.Count());
}

// A second instance is reported and the first stays the process's record,
// also after the second is gone.
TEST(LauncherState, SecondInstanceIsReportedAndIgnored) {
  LauncherState* first = &LauncherState::Get();
  // In place before the second instance is made, so that the assertion text lands in the capture.
  Testing::LogCapture log;
  {
    // The failed assertion is logged and execution goes on; the inner scope destroys this object
    // before the later checks.
    LauncherState second;
    second.mTitle = u"second";
    EXPECT_EQ(first, &LauncherState::Get());
  }
  EXPECT_EQ(1u, log.error.Count(u"Assertion Failed : sSingleton == _null"));
  EXPECT_EQ(first, &LauncherState::Get());
  // The title was written to the second object only, so the first one's must still be empty.
  EXPECT_TRUE(LauncherState::Get().mTitle.IsEmpty());
}
