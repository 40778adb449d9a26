/*
 * Checks that the user's profile folder is reported as a non-empty, existing directory path.
 */
#include "engine/platform/UserFolders.h"

#include <gtest/gtest.h>

#include "engine/platform/FileSystem.h"

using namespace Orvex;

TEST(UserFolders, ProfileFolderExists) {
  String profile = UserProfileFolder();
  ASSERT_FALSE(profile.IsEmpty());
  EXPECT_TRUE(DirectoryExists(profile));
}
