// The loader directory's choice with drives of the test's own: install.inf
// wins while it names a directory that exists; otherwise drive c: when it
// has more room than the game wants, else the first such drive from d: on,
// else the profile after all, and the choice is written into install.inf.

#include "launcher/delivery/LoaderDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/TestDirectory.h"
#include "launcher/delivery/InstallInfo.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

std::string Narrow(const String& text) { return std::string(text.Str(), text.Str() + text.Length()); }

class FakeDrives : public LoaderDrives {
 public:
  FakeDrives(std::u16string profile, std::map<std::string, _qword> free)
      : mProfile(std::move(profile)), mFree(std::move(free)) {}
  String Profile() override { return String(mProfile.c_str()); }
  _qword FreeMegabytes(const String& drive) override {
    asked.push_back(Narrow(drive));
    const auto found = mFree.find(asked.back());
    return found == mFree.end() ? 0 : found->second;
  }
  std::vector<std::string> asked;

 private:
  std::u16string mProfile;
  std::map<std::string, _qword> mFree;
};

// The engine counts a path as absolute from a drive letter or two leading
// separators; a POSIX "/tmp" is written "//tmp", which names the same place.
std::u16string AbsoluteForm(const std::u16string& path) {
  return path.size() > 1 && path[0] == u'\\' && path[1] != u'\\' ? u"\\" + path : path;
}

std::u16string Recorded(const TestDirectory& dir, const std::string& infoFile) {
  const std::string bytes = dir.Get(infoFile);
  std::u16string units;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    units += char16_t(std::uint8_t(bytes[i]) | std::uint8_t(bytes[i + 1]) << 8);
  }
  return units;
}

std::vector<std::string> DrivesFrom(char first, char last) {
  std::vector<std::string> drives;
  for (char c = first; c <= last; ++c) drives.push_back(std::string(1, c) + ":");
  return drives;
}

}  // namespace

TEST(LoaderDirectoryTest, TheFirstDriveWithMoreRoomThanWantedIsRecorded) {
  TestDirectory dir;
  // The profile form; each case has a profile of its own.
  const std::u16string own = u"\\orvex\\Game";
  struct Case {
    const char* what;
    std::map<std::string, _qword> free;
    std::u16string chosen;  // a drive's, or after the profile
    std::vector<std::string> asked;
  } cases[] = {
      {"c: has room", {{"c:", 101}, {"d:", 5000}}, own, {"c:"}},
      {"c: has just what is wanted", {{"c:", 100}, {"e:", 50}, {"f:", 101}, {"g:", 9000}}, u"f:\\orvex\\Game",
       DrivesFrom('c', 'f')},
      {"no drive has room", {{"c:", 10}, {"z:", 100}}, own, DrivesFrom('c', 'z')},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string profile = "profile" + std::to_string(++index);
    const std::u16string chosen = c.chosen == own ? dir.Path(profile) + own : c.chosen;
    FakeDrives drives(dir.Path(profile), c.free);
    EXPECT_EQ(std::u16string(ChooseLoaderDirectoryName(u"Game", 100, drives).Str()), chosen);
    EXPECT_EQ(drives.asked, c.asked);
    EXPECT_EQ(Recorded(dir, profile + "/orvex/Game/install.inf"), chosen);
  }
}

TEST(LoaderDirectoryTest, InstallInfWinsWhileItsDirectoryExists) {
  TestDirectory dir;
  const std::u16string profile = dir.Path("profile");
  const std::u16string elsewhere = AbsoluteForm(dir.Path("elsewhere/Game"));
  ASSERT_TRUE(WriteInstallInfo(InstallInfoFile(profile.c_str(), u"Game"), elsewhere.c_str()));
  ASSERT_TRUE(std::filesystem::create_directories(dir.Native("elsewhere/Game")));

  FakeDrives drives(profile, {{"c:", 10}, {"d:", 1000}});
  EXPECT_EQ(std::u16string(ChooseLoaderDirectoryName(u"Game", 100, drives).Str()), elsewhere);
  EXPECT_TRUE(drives.asked.empty());
  EXPECT_EQ(Recorded(dir, "profile/orvex/Game/install.inf"), elsewhere);

  // Gone: the drives decide again, and the record follows.
  std::filesystem::remove_all(dir.Native("elsewhere"));
  EXPECT_EQ(std::u16string(ChooseLoaderDirectoryName(u"Game", 100, drives).Str()), u"d:\\orvex\\Game");
  EXPECT_EQ(Recorded(dir, "profile/orvex/Game/install.inf"), u"d:\\orvex\\Game");

  // A record that names no directory at all is replaced the same way.
  dir.Put("profile/orvex/Game/install.inf", "odd");
  EXPECT_EQ(std::u16string(ChooseLoaderDirectoryName(u"Game", 100, drives).Str()), u"d:\\orvex\\Game");
  EXPECT_EQ(Recorded(dir, "profile/orvex/Game/install.inf"), u"d:\\orvex\\Game");
}
