// The system's answers for the loader directory: the profile folder, the
// free space of the system drive, and nothing (and nothing left behind) for
// a drive letter the machine does not have.

#include "launcher/delivery/win32/SystemLoaderDrives.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "engine/platform/FileSystem.h"
#include "engine/platform/UserFolders.h"

using namespace Orvex;

TEST(SystemLoaderDrivesTest, TheProfileAndTheDrivesComeFromTheSystem) {
  SystemLoaderDrives drives;
  const String profile = drives.Profile();
  EXPECT_FALSE(profile.IsEmpty());
  EXPECT_EQ(String::Compare(profile, UserProfileFolder()), 0);
  EXPECT_TRUE(DirectoryExists(profile));

  ULARGE_INTEGER available = {};
  ASSERT_TRUE(::GetDiskFreeSpaceExW(L"c:\\", &available, nullptr, nullptr));
  const _qword megabytes = drives.FreeMegabytes(u"c:");
  EXPECT_GT(megabytes, 0u);
  // Other programs write meanwhile: the same order of size.
  EXPECT_LT(megabytes, available.QuadPart / 1048576 * 2 + 2);

  const DWORD present = ::GetLogicalDrives();
  _char missing[] = u"d:";
  for (; missing[0] <= u'z' && (present & (1u << (missing[0] - u'a'))) != 0; ++missing[0]) {
  }
  ASSERT_LE(missing[0], u'z') << "every drive letter is in use";
  EXPECT_EQ(drives.FreeMegabytes(missing), 0u);
  EXPECT_FALSE(DirectoryExists(String(missing) + u"\\"));
}
