#include "launcher/core/DataDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/common/LogCapture.h"
#include "launcher/core/StartupFixture.h"

using namespace Orvex;
using Orvex::Testing::P;
using Orvex::Testing::StartupFixture;

namespace {
std::u16string Text(const String& text) { return text.Str(); }
}  // namespace

// Without install.inf or an old "data" folder the data directory is the
// install directory in the profile, made with its parents and entered.
TEST(DataDirectory, DefaultIsTheInstallDirectory) {
  StartupFixture fx;
  fx.StartIn("start");
  const std::u16string install = fx.Profile() + u"\\orvex\\Game";
  EXPECT_EQ(install, Text(InstallDirectory(P(fx.Profile()), u"Game")));
  EXPECT_EQ(install, Text(ChooseDataDirectory(u"Game", P(fx.Profile()), P(fx.Current()))));

  ASSERT_TRUE(EnterDataDirectory(false, u"Game", P(fx.Profile())));
  EXPECT_EQ(install, fx.Current());
  EXPECT_FALSE(fx.dir.IsFile("profile/orvex/Game/install.inf"));
}

// An old layout beside the program is taken over once; install.inf then
// leads every later start there, whatever directory it starts from.
TEST(DataDirectory, MigrationThenInstallInfoFromAnywhere) {
  StartupFixture fx;
  std::filesystem::create_directories(fx.dir.Native("D/Games/Game/data"));
  fx.StartIn("D/Games/Game");
  const std::u16string oldData = fx.dir.Path("D/Games/Game/data");

  ASSERT_TRUE(EnterDataDirectory(false, u"Game", P(fx.Profile())));
  EXPECT_EQ(oldData, fx.Current());
  EXPECT_EQ(StartupFixture::Utf16(oldData), fx.InstallInfoBytes("Game"));

  for (const char* from : {"elsewhere", "Program Files/Other", "D/Games/Game"}) {
    fx.StartIn(from);
    ASSERT_TRUE(EnterDataDirectory(false, u"Game", P(fx.Profile()))) << from;
    EXPECT_EQ(oldData, fx.Current()) << from;
  }
  EXPECT_EQ(StartupFixture::Utf16(oldData), fx.InstallInfoBytes("Game"));
}

// System and program folders keep their "data" folders: any case of
// "windows" or "program" anywhere in the path stops the migration.
TEST(DataDirectory, NoMigrationFromProgramOrWindowsFolders) {
  StartupFixture fx;
  for (const char* start : {"C/Program Files/Game", "C/WINDOWS/Game", "C/x/myprograms/Game"}) {
    std::filesystem::create_directories(fx.dir.Native(std::string(start) + "/data"));
    fx.StartIn(start);
    EXPECT_EQ(fx.Profile() + u"\\orvex\\Game", Text(ChooseDataDirectory(u"Game", P(fx.Profile()), P(fx.Current()))))
        << start;
    EXPECT_FALSE(fx.dir.IsFile("profile/orvex/Game/install.inf")) << start;
  }
}

// install.inf is only ever a directory name: anything else falls back to
// the install directory, and the file is left as it was.
TEST(DataDirectory, UnusableInstallInfoFallsBack) {
  StartupFixture fx;
  std::filesystem::create_directories(fx.dir.Native("real"));
  std::filesystem::create_directories(fx.dir.Native("start/data"));  // no migration while install.inf exists
  fx.StartIn("start");
  const std::u16string real = fx.dir.Path("real");
  const std::string cases[] = {
      StartupFixture::Utf16(fx.dir.Path("missing")),             // names a missing directory
      StartupFixture::Utf16(real) + std::string(1, '\0'),        // odd length
      StartupFixture::Utf16(real + std::u16string(1, u'\0') + u"x"),  // a NUL inside
      StartupFixture::Utf16(u"\xFEFF" + real),                   // a byte-order mark
      StartupFixture::Utf16(u"real"),                            // relative
      StartupFixture::Utf16(real + u"\\" + std::u16string(1100, u'a')),  // too long
      "",
  };
  const std::u16string fallback = fx.Profile() + u"\\orvex\\Game";
  for (const std::string& bytes : cases) {
    fx.dir.Put("profile/orvex/Game/install.inf", bytes);
    Testing::LogCapture log;
    EXPECT_EQ(fallback, Text(ChooseDataDirectory(u"Game", P(fx.Profile()), P(fx.Current()))));
    EXPECT_EQ(1u, log.trace.Count(u"[MC] install.inf")) << bytes.size();
    EXPECT_EQ(bytes, fx.InstallInfoBytes("Game"));
  }
  EXPECT_FALSE(std::filesystem::exists(fx.dir.Native("missing")));

  fx.dir.Put("profile/orvex/Game/install.inf", StartupFixture::Utf16(real));
  EXPECT_EQ(real, Text(ChooseDataDirectory(u"Game", P(fx.Profile()), P(fx.Current()))));
}

// useCurrentPath: a hidden "data" folder in the current directory, and
// install.inf is neither read nor written.
TEST(DataDirectory, CurrentPathUsesAHiddenDataFolder) {
  StartupFixture fx;
  std::filesystem::create_directories(fx.dir.Native("other"));
  fx.dir.Put("profile/orvex/Game/install.inf", StartupFixture::Utf16(fx.dir.Path("other")));
  fx.StartIn("here");
  ASSERT_TRUE(EnterDataDirectory(true, u"Game", P(fx.Profile())));
  EXPECT_EQ(fx.dir.Path("here/data"), fx.Current());
  EXPECT_TRUE(StartupFixture::IsHidden(fx.dir.Path("here/data")));
  EXPECT_FALSE(fx.dir.IsFile("profile/orvex/Other/install.inf"));

  // Again from inside: the existing folder is used as it is.
  fx.dir.Put("here/data/data/keep", "x");
  ASSERT_TRUE(EnterDataDirectory(true, u"Game", P(fx.Profile())));
  EXPECT_EQ(fx.dir.Path("here/data/data"), fx.Current());
  EXPECT_EQ("x", fx.dir.Get("here/data/data/keep"));
}

// A directory that cannot be made leaves the current directory alone.
TEST(DataDirectory, UncreatableDirectoryKeepsTheCurrentOne) {
  StartupFixture fx;
  fx.dir.Put("profile/orvex", "a file in the way");
  fx.StartIn("start");
  Testing::LogCapture log;
  EXPECT_FALSE(EnterDataDirectory(false, u"Game", P(fx.Profile())));
  EXPECT_EQ(fx.dir.Path("start"), fx.Current());
  EXPECT_EQ(1u, log.trace.Count(u"[MC] Data directory cannot be created"));
  EXPECT_EQ("a file in the way", fx.dir.Get("profile/orvex"));

  fx.dir.Put("start/data", "a file named data");
  EXPECT_FALSE(EnterDataDirectory(true, u"Game", P(fx.Profile())));
  EXPECT_EQ(fx.dir.Path("start"), fx.Current());
}

// The launcher's own files are named by the data directory's full path, not
// by whichever directory a later stage made current.
TEST(DataDirectory, ItsFilesKeepTheirPathWhenTheCurrentDirectoryMoves) {
  StartupFixture fx;
  fx.StartIn("here");
  ASSERT_TRUE(EnterDataDirectory(true, u"Game", P(fx.Profile())));
  const std::u16string data = fx.dir.Path("here/data");
  EXPECT_EQ(data, std::u16string(EnteredDataDirectory().Str()));
  fx.StartIn("loader");
  EXPECT_EQ(data + u"\\orvexsetup.exe", std::u16string(PluginInstallerPath().Str()));
  EXPECT_EQ(data + u"\\mc.cfg", std::u16string(DataDirectoryFile(u"mc.cfg").Str()));
}
