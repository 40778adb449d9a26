// The launcher program fetching and starting the hall program from the demo
// operator site: only where the script's registry key is missing, written
// into the data directory as "hall.exe", checked against the program's
// trust settings and started once by its full path with the script's
// arguments; never after a failed write or a failed check. The site's
// "hall.exe" is a stand-in that records each start in a journal.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "launcher/core/win32/ChildProcess.h"
#include "launcher/core/win32/LauncherRun.h"
#include "launcher/desktop/win32/StandInProgram.h"
#include "launcher/support/win32/BrandedLauncher.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

const wchar_t kFrameClass[] = L"Orvex Frame Window";
const char kArguments[] = "-from launcher";

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

std::vector<std::wstring> JournalLines(const std::filesystem::path& file) {
  std::vector<std::wstring> lines;
  std::ifstream in(file, std::ios::binary);
  for (std::string line; std::getline(in, line);) lines.push_back(std::wstring(line.begin(), line.end()));
  return lines;
}

// Sends every frame window of the run a message now and then (the frame
// windows' handler starts the hall program on the next message it sees)
// until the line shows.
bool NudgeUntil(LauncherRun& run, const std::wstring& line, int seconds) {
  for (int i = 0; i < seconds * 5; ++i) {
    if (run.Count(line) > 0) return true;
    HWND frame = run.FindWindow(kFrameClass, false, 1);
    if (frame != nullptr) ::PostMessageW(frame, WM_NULL, 0, 0);
    ::Sleep(200);
  }
  return run.Count(line) > 0;
}

struct HallCase {
  const char* name;
  bool keyPresent;      // the script's registry key exists
  bool writeBlocked;    // an older "hall.exe" is held open
  bool digestAccepted;  // the trust settings accept the stand-in
  const wchar_t* outcome;  // the line the run ends with ("" for none)
  bool started;
};

class HallProgram : public ::testing::TestWithParam<HallCase> {
 protected:
  void SetUp() override {
    site = DemoSite();
    ASSERT_FALSE(site.empty()) << "ORVEX_DEMO_SITE names no demo site (run-tests.sh starts one)";
    const std::wstring unique = std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(::GetTickCount());
    folder = std::filesystem::temp_directory_path() / (L"mc-hall-" + unique);
    std::filesystem::create_directories(folder / L"data");
    userKey = L"Software\\OrvexHallTest" + unique;
    journal = folder / L"journal.txt";
    ::SetEnvironmentVariableW(L"ORVEX_RAN_JOURNAL", journal.wstring().c_str());
  }
  void TearDown() override {
    ::SetEnvironmentVariableW(L"ORVEX_RAN_JOURNAL", nullptr);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, userKey.c_str());
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  std::wstring site;
  std::wstring userKey;
  std::filesystem::path folder;
  std::filesystem::path journal;
};

}  // namespace

TEST_P(HallProgram, FetchesChecksAndStartsTheHallProgram) {
  const HallCase& c = GetParam();
  const std::string trust = std::string("[trust]\r\n") + (c.digestAccepted ? "digest1=" + StandInDigest() + "\r\n" : "");
  const std::filesystem::path hall = folder / L"data" / L"hall.exe";
  // A runnable older copy held open without write or delete sharing: the
  // launcher can neither delete nor write it, but could still start it.
  HANDLE held = INVALID_HANDLE_VALUE;
  if (c.writeBlocked) {
    std::filesystem::copy_file(StandInProgram(), hall);
    held = ::CreateFileW(hall.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
  }
  struct Closer {
    HANDLE& handle;
    ~Closer() {
      if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
    }
  } closer{held};
  if (c.keyPresent) {
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, userKey.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ::RegCloseKey(key);
  }
  // The launcher copy carries the test's trust settings and, in place of
  // the default script, one that shows a page in frame window 0 and asks
  // for the hall program.
  const std::string url = Narrow(site) + "/files/hall.exe";
  std::string key = Narrow(userKey);
  key.replace(key.find('\\'), 1, "\\\\");
  const std::string script = "_launcher.title = 'Hall test'\n"
                             "_launcher.useCurrentPath = true\n"
                             "_launcher:addWebWindow(0, 0, 400, 300, '" + Narrow(site) + "/site', 0, true, 0)\n"
                             "_launcher:download('" + url + "', '" + kArguments + "', '" + key + "')\n";
  std::string error;
  const std::wstring program =
      MakeBrandedLauncher(BuildPath(ORVEX_BINARY_DIR "/micro-client.exe"), folder.wstring(), trust, error);
  ASSERT_FALSE(program.empty()) << error;
  ASSERT_TRUE(ReplaceProgramResource(program, L"LAUNCHER.LUA", script, error)) << error;
  ASSERT_TRUE(StampImageChecksum(program, error)) << error;

  LauncherRun run(L"\"" + program + L"\"", folder.wstring());
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitForLine(L"[MC] Page layer loads", 30)) << run.Tail();
  if (c.keyPresent) {
    // Nothing asked for: no download, nothing written or started.
    ::Sleep(3000);
    EXPECT_EQ(run.Count(L"[MC] Start download hall"), 0u) << run.Tail();
    EXPECT_FALSE(std::filesystem::exists(hall));
    EXPECT_FALSE(std::filesystem::exists(journal));
    return;
  }
  EXPECT_TRUE(run.WaitForLine(L"[MC] Start download hall from " + std::wstring(url.begin(), url.end()), 10))
      << run.Tail();
  ASSERT_TRUE(NudgeUntil(run, c.outcome, 30)) << run.Tail();
  EXPECT_EQ(run.Count(L"\\data\\hall.exe, 1"), c.writeBlocked ? 0u : 1u) << run.Tail();
  if (!c.started) {
    ::Sleep(1000);
    EXPECT_FALSE(std::filesystem::exists(journal)) << run.Tail();
    // A refused download does not stay behind to be started by anyone.
    if (!c.writeBlocked) {
      EXPECT_FALSE(std::filesystem::exists(hall));
    }
    return;
  }
  // Started by its full path in the data directory, with the arguments.
  for (int i = 0; i < 50 && JournalLines(journal).empty(); ++i) ::Sleep(200);
  std::vector<std::wstring> lines = JournalLines(journal);
  ASSERT_EQ(lines.size(), 1u) << run.Tail();
  const std::wstring expected = hall.wstring() + L"\t\"" + hall.wstring() + L"\" -from launcher";
  EXPECT_EQ(lines[0], expected);
  // Later messages start nothing more.
  NudgeUntil(run, L"<never>", 2);
  EXPECT_EQ(JournalLines(journal).size(), 1u);
  EXPECT_EQ(run.Count(L"[MC] Start hall program"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HallProgram,
    ::testing::Values(HallCase{"KeyMissing", false, false, true, L"[MC] Start hall program", true},
                      HallCase{"KeyPresent", true, false, true, L"", false},
                      HallCase{"WriteFails", false, true, true, L"[MC] Hall program not started", false},
                      HallCase{"CheckFails", false, false, false, L"[MC] Refused hall program", false}),
    [](const ::testing::TestParamInfo<HallCase>& info) { return std::string(info.param.name); });
