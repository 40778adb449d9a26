// The launcher program and the plug-in installer of the demo operator site:
// fetched fresh into the data directory even where an older copy lies, and
// started elevated by the plug-in message only when the program's trust
// settings accept it; a refused installer is deleted and not started. The
// site's "orvexsetup.exe" is a stand-in that records each start.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "launcher/core/win32/ChildProcess.h"
#include "launcher/core/win32/DemoSiteConfig.h"
#include "launcher/core/win32/LauncherRun.h"
#include "launcher/desktop/win32/StandInProgram.h"
#include "launcher/support/win32/BrandedLauncher.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

const wchar_t kFrameClass[] = L"Orvex Frame Window";
const UINT kSetupPlugin = 1129;

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class PluginInstallerProgram : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    site = DemoSite();
    ASSERT_FALSE(site.empty()) << "ORVEX_DEMO_SITE names no demo site (run-tests.sh starts one)";
    const std::wstring unique = std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(::GetTickCount());
    folder = std::filesystem::temp_directory_path() / (L"mc-installer-" + unique);
    std::filesystem::create_directories(folder);
    appName = L"mcinstaller" + unique;
    dataDirectory = std::filesystem::path(_wgetenv(L"USERPROFILE")) / L"orvex" / appName;
    std::filesystem::create_directories(dataDirectory);
    journal = folder / L"journal.txt";
    ::SetEnvironmentVariableW(L"ORVEX_RAN_JOURNAL", journal.wstring().c_str());
  }
  void TearDown() override {
    ::SetEnvironmentVariableW(L"ORVEX_RAN_JOURNAL", nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::remove_all(dataDirectory, ignored);
  }

  std::wstring site;
  std::wstring appName;
  std::filesystem::path folder;
  std::filesystem::path dataDirectory;
  std::filesystem::path journal;
};

}  // namespace

TEST_P(PluginInstallerProgram, FetchedFreshAndStartedOnlyWhenAccepted) {
  const bool accepted = GetParam();
  const std::string trust = std::string("[trust]\r\n") + (accepted ? "digest1=" + StandInDigest() + "\r\n" : "");
  std::string error;
  const std::wstring program =
      MakeBrandedLauncher(BuildPath(ORVEX_BINARY_DIR "/micro-client.exe"), folder.wstring(), trust, error);
  ASSERT_FALSE(program.empty()) << error;
  WriteDemoSiteConfig(folder, Narrow(site),
                      "  shortName = '" + Narrow(appName) + "',\n  pluginInstallerURL = '" + Narrow(site) +
                          "/files/orvexsetup.exe',\n");
  // An older copy from an earlier run, which the trust settings would
  // accept just as well: it must not survive.
  const std::filesystem::path installer = dataDirectory / L"orvexsetup.exe";
  { std::ofstream(installer, std::ios::binary) << "an older installer"; }

  LauncherRun run(L"\"" + program + L"\" " + site + L"/game/play?sid=1", folder.wstring());
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitForLine(L"\\orvexsetup.exe, 1", 60)) << run.Tail();
  EXPECT_EQ(run.Count(L"[MC] Plugin file exists"), 1u) << run.Tail();
  EXPECT_EQ(Bytes(installer), Bytes(StandInProgram()));

  // The plug-in window's install button.
  HWND frame = run.FindWindow(kFrameClass, false);
  ASSERT_NE(frame, nullptr) << run.Tail();
  ::PostMessageW(frame, kSetupPlugin, 4, 0);
  if (accepted) {
    for (int i = 0; i < 100 && Bytes(journal).empty(); ++i) ::Sleep(100);
    const std::string line = Bytes(journal);
    EXPECT_NE(line.find(Narrow(installer.wstring()) + "\t"), std::string::npos) << line;
    EXPECT_NE(line.find(" -s"), std::string::npos) << line;
    EXPECT_EQ(run.Count(L"[MC] Refused plugin installer"), 0u) << run.Tail();
    return;
  }
  // Refused: logged, deleted, not started.
  EXPECT_TRUE(run.WaitForLine(L"[MC] Refused plugin installer", 20)) << run.Tail();
  ::Sleep(1000);
  EXPECT_FALSE(std::filesystem::exists(installer));
  EXPECT_TRUE(Bytes(journal).empty());
}

INSTANTIATE_TEST_SUITE_P(Trust, PluginInstallerProgram, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Accepted" : "Refused");
                         });
