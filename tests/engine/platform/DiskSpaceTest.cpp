#include "engine/platform/DiskSpace.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/TestDirectory.h"

using namespace Orvex;
using Orvex::Testing::TestDirectory;

// A missing directory is made for the query and only what was made is
// removed again.
TEST(DiskSpace, MissingDirectoriesComeAndGo) {
  TestDirectory dir;
  const _qword here = FreeDiskSpace(dir.Path().c_str());
  EXPECT_GT(here, 0u);
  const double reference = double(std::filesystem::space(dir.Root()).available);
  EXPECT_NEAR(reference, double(here), 256.0 * 1024 * 1024);

  dir.Put("keep/file", "x");
  EXPECT_GT(FreeDiskSpace(dir.Path("keep/new/deeper").c_str()), 0u);
  EXPECT_FALSE(std::filesystem::exists(dir.Native("keep/new")));
  EXPECT_EQ("x", dir.Get("keep/file"));

  EXPECT_EQ(0u, FreeDiskSpace(dir.Path("keep/file/sub").c_str()));  // a file in the way
  EXPECT_EQ("x", dir.Get("keep/file"));
}
