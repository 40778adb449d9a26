#include <gtest/gtest.h>

#include <string>

#include "launcher/core/EnvironmentMarkers.h"
#include "launcher/core/win32/ChildProcess.h"

using namespace Orvex;

// The markers are set in the process's environment, so a process started
// afterwards sees them in its own.
TEST(EnvironmentMarkers, ReachAChildProcess) {
  ASSERT_TRUE(SetEnvironmentMarkers());
  Testing::ProcessResult child = Testing::RunCollectingOutput(L"cmd.exe /c set");
  ASSERT_TRUE(child.started);
  EXPECT_NE(std::string::npos, child.output.find("[MICRO-CLIENT]=00000001")) << child.output;
  EXPECT_NE(std::string::npos, child.output.find("[TAVRINE]=00000000")) << child.output;
}
