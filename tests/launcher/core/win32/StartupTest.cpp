#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "launcher/core/LauncherMain.h"
#include "launcher/core/LoopState.h"
#include "launcher/core/LauncherState.h"
#include "launcher/core/win32/Startup.h"

using namespace Orvex;

TEST(Startup, CommandLineIsConvertedAndLimitedTo1023Units) {
  LauncherState& state = LauncherState::Get();
  StoreCommandLine(state, "/noshortcut \"C:\\Games\\My Game\" /copy");
  EXPECT_EQ(std::u16string(u"/noshortcut \"C:\\Games\\My Game\" /copy"), state.mCmd.Str());

  std::string longLine(3000, 'a');
  StoreCommandLine(state, longLine.c_str());
  EXPECT_EQ(1023u, state.mCmd.Length());

  StoreCommandLine(state, nullptr);
  EXPECT_TRUE(state.mCmd.IsEmpty());
}

TEST(Startup, ProgramNameKeepsItsExtensionAndTheStartupDirectoryIsCurrent) {
  LauncherState& state = LauncherState::Get();
  StoreProgramName(state);
  EXPECT_EQ(std::u16string(u"launcher_tests.exe"), state.mExeName.Str());
  wchar_t current[MAX_PATH];
  ::GetCurrentDirectoryW(MAX_PATH, current);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(current)), state.mStartupDirectory.Str());
}

// A normal run ends with 0; a script's abort ends start-up with 1. (The
// exit state set beforehand, as another instance's close request sets it,
// skips the stage loop, which would run until its window is closed.)
TEST(Startup, ExitCodes) {
  LauncherState& state = LauncherState::Get();
  LoopState::Get().mExitState = _EXIT_ENDED;
  EXPECT_EQ(0, LauncherMain(nullptr, "", SW_SHOWNORMAL));
  state.mAbort = true;
  EXPECT_EQ(1, LauncherMain(nullptr, "", SW_SHOWNORMAL));
  state.mAbort = false;
  LoopState::Get().mExitState = _EXIT_RUNNING;
}
