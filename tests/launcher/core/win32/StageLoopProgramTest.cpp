// The launcher program's stage loop against the demo operator site: the
// launcher window with its page until the page reaches the game's quiet
// address, the game stage in the main window, the exit address that starts
// a new cycle, log-off, the boss key and the exit question.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "launcher/core/win32/DemoSiteConfig.h"
#include "launcher/core/win32/LauncherRun.h"

using namespace Orvex::Testing;

namespace {

const wchar_t kMainClass[] = L"Orvex Main Window";
const wchar_t kFrameClass[] = L"Orvex Frame Window";
const wchar_t kQuestionClass[] = L"#32770";
const UINT kLogoff = 1125;

std::wstring DemoSite() {
  wchar_t site[256] = {};
  ::GetEnvironmentVariableW(L"ORVEX_DEMO_SITE", site, 256);
  return site;
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// A folder of its own for each run, with a config.lua that points the
// default script at the demo site.
class StageLoopProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    site = DemoSite();
    ASSERT_FALSE(site.empty()) << "ORVEX_DEMO_SITE names no demo site (run-tests.sh starts one)";
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    folder = std::filesystem::path(temp) /
             (L"mc-stage-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
              std::to_wstring(::GetTickCount()));
    std::filesystem::create_directories(folder);
    const std::string s = Narrow(site);
    WriteDemoSiteConfig(folder, s, "  downloadCentreURL = '" + s + "/download?s=',\n",
                        "_launcher:setLogoffURL('" + s + "/logout')\n" + extraConfig);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  std::wstring Program(const wchar_t* name = L"micro-client.exe") {
    const std::wstring built = BuildPath(ORVEX_BINARY_DIR "/micro-client.exe");
    if (std::wstring(name) == L"micro-client.exe") return built;
    const std::filesystem::path copy = folder / name;
    std::filesystem::copy_file(built, copy, std::filesystem::copy_options::overwrite_existing);
    return copy.wstring();
  }

  // Answers the exit question: yes ends the launcher, no keeps it.
  static bool Answer(LauncherRun& run, bool yes) {
    HWND box = run.FindWindow(kQuestionClass, true, 30);
    if (box == nullptr) return false;
    ::PostMessageW(box, WM_COMMAND, yes ? IDYES : IDNO, 0);
    return true;
  }

  std::wstring site;
  std::filesystem::path folder;
  // More config.lua lines for a test, set before SetUp writes it.
  std::string extraConfig;
};

}  // namespace

// Frame stage → game page → game stage; closing the main window with an
// exit address set goes back to the launcher window in a new cycle; closing
// that asks first, and only yes ends the program.
TEST_F(StageLoopProgram, FrameStageFindsTheGamePageAndTheExitAddressStartsANewCycle) {
  LauncherRun run(L"\"" + Program() + L"\" " + site + L"/servers?play=1", folder.wstring());
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitForLine(L"[MC] Show frame window, 0, 0")) << run.Tail();
  ASSERT_TRUE(run.WaitForLine(L"[MC] Found game url, " + site + L"/game/play?sid=1")) << run.Tail();
  ASSERT_TRUE(run.WaitForLine(L"[MC] Show game window, game stage 2, mc type 1")) << run.Tail();
  EXPECT_EQ(run.Count(L"[MC] Found game url"), 1u);

  // The game stage: the main window shows and no launcher window does.
  HWND main = run.FindWindow(kMainClass, true);
  ASSERT_NE(main, nullptr) << run.Tail();
  EXPECT_EQ(run.FindWindow(kFrameClass, true, 1), nullptr);

  // With the exit address set, closing the main window asks nothing: the
  // launcher's page goes there and the next cycle shows the launcher window.
  ::PostMessageW(main, WM_CLOSE, 0, 0);
  ASSERT_TRUE(run.WaitForLine(L"[MC] Switching to frame url " + site + L"/servers?_t=")) << run.Tail();
  ASSERT_TRUE(run.WaitForLine(L"[MC] Show frame window, 0, 0", 30, 2)) << run.Tail();
  EXPECT_TRUE(::IsWindow(main));
  EXPECT_TRUE(LauncherRun::WaitVisible(main, false));
  HWND launcher = run.FindWindow(kFrameClass, true);
  ASSERT_NE(launcher, nullptr) << run.Tail();
  EXPECT_EQ(run.FindWindow(kQuestionClass, true, 1), nullptr);

  // Closing the launcher window asks; no keeps it running, yes ends it.
  ::PostMessageW(launcher, WM_CLOSE, 0, 0);
  ASSERT_TRUE(Answer(run, false)) << run.Tail();
  EXPECT_FALSE(run.WaitForExit(2));
  ::PostMessageW(launcher, WM_CLOSE, 0, 0);
  ASSERT_TRUE(Answer(run, true)) << run.Tail();
  ASSERT_TRUE(run.WaitForExit(30)) << run.Tail();
  EXPECT_EQ(run.ExitCode(), 0u);
}

// A start address that is not a launcher-window page is the web stage's: the
// main window shows it, its parameters start the game stage, the boss key
// hides and restores the main window, and log-off moves the launcher's page
// to the log-off address in a new cycle of the web stage.
TEST_F(StageLoopProgram, WebStageGameStageBossKeyAndLogoff) {
  LauncherRun run(L"\"" + Program() + L"\" " + site + L"/game/play?sid=2", folder.wstring());
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitForLine(L"[MC] Show web window")) << run.Tail();
  ASSERT_TRUE(run.WaitForLine(L"[MC] Use remote loader: " + site + L"/files/signed.lod")) << run.Tail();
  ASSERT_TRUE(run.WaitForLine(L"[MC] Show game window, game stage 2, mc type 0")) << run.Tail();
  HWND main = run.FindWindow(kMainClass, true);
  ASSERT_NE(main, nullptr) << run.Tail();

  // The boss key toggles the main window (sent as the system would).
  ::PostMessageW(main, WM_HOTKEY, 0, 0);
  EXPECT_TRUE(LauncherRun::WaitVisible(main, false));
  ::PostMessageW(main, WM_HOTKEY, 0, 0);
  EXPECT_TRUE(LauncherRun::WaitVisible(main, true));

  ::PostMessageW(main, kLogoff, 0, 0);
  ASSERT_TRUE(run.WaitForLine(L"[MC] Logoff to " + site + L"/logout")) << run.Tail();
  ASSERT_TRUE(run.WaitForLine(L"[MC] Show web window", 30, 2)) << run.Tail();
  ASSERT_TRUE(run.WaitForLine(L"[MC] Page layer loads: " + site + L"/logout")) << run.Tail();
  EXPECT_EQ(run.Count(L"[MC] Switching to frame url"), 0u);
  EXPECT_TRUE(::IsWindowVisible(main));

  // No exit address in the web stage: closing asks.
  ::PostMessageW(main, WM_CLOSE, 0, 0);
  ASSERT_TRUE(Answer(run, true)) << run.Tail();
  ASSERT_TRUE(run.WaitForExit(30)) << run.Tail();
  EXPECT_EQ(run.ExitCode(), 0u);
}

// Hidden by the boss key, the launcher stays hidden when a cycle ends without
// the player (the game logs off, or closes the main window with an exit
// address set) and the next cycle begins; the next press shows what that
// cycle shows: the main window in the web stage, the launcher window alone
// in the frame stage.
TEST_F(StageLoopProgram, ACycleThatEndsWhileTheBossKeyHidesShowsNothingUntilTheKey) {
  const struct {
    const wchar_t* start;
    UINT message;
    const wchar_t* nextCycle;
    const wchar_t* shownClass;
  } cases[] = {
      {L"/game/play?sid=2", kLogoff, L"[MC] Show web window", kMainClass},
      {L"/servers?play=1", WM_CLOSE, L"[MC] Show frame window, 0, 0", kFrameClass},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.start));
    LauncherRun run(L"\"" + Program() + L"\" " + site + c.start, folder.wstring());
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.WaitForLine(L"[MC] Show game window, game stage 2", 60)) << run.Tail();
    HWND main = run.FindWindow(kMainClass, true);
    ASSERT_NE(main, nullptr) << run.Tail();
    ::PostMessageW(main, WM_HOTKEY, 0, 0);
    ASSERT_TRUE(LauncherRun::WaitVisible(main, false)) << run.Tail();

    ::PostMessageW(main, c.message, 0, 0);
    ASSERT_TRUE(run.WaitForLine(c.nextCycle, 30, 2)) << run.Tail();
    for (int i = 0; i < 15; ++i) {
      EXPECT_TRUE(run.VisibleWindows().empty()) << "a window of the launcher showed";
      ::Sleep(100);
    }

    ::PostMessageW(main, WM_HOTKEY, 0, 0);
    HWND shown = run.FindWindow(c.shownClass, true);
    ASSERT_NE(shown, nullptr) << run.Tail();
    EXPECT_EQ(::IsWindowVisible(main) != FALSE, shown == main);
    ::PostMessageW(shown, WM_CLOSE, 0, 0);
    ASSERT_TRUE(Answer(run, true)) << run.Tail();
    ASSERT_TRUE(run.WaitForExit(30)) << run.Tail();
  }
}

// Without a start address the first page follows the program's file name.
TEST_F(StageLoopProgram, FirstPageFollowsTheProgramsName) {
  const struct {
    const wchar_t* name;
    std::wstring page;
  } cases[] = {
      {L"demo-abc.exe", L"/download?s=abc"},
      {L"demo_77.exe", L"/entry?eno=77&mac="},
      {L"demo.exe", L"/entry"},
  };
  for (const auto& c : cases) {
    LauncherRun run(L"\"" + Program(c.name) + L"\"", folder.wstring());
    ASSERT_TRUE(run.Started());
    EXPECT_TRUE(run.WaitForLine(L"[MC] Add page at: " + site + c.page)) << run.Tail();
    ASSERT_TRUE(run.WaitForLine(L"[MC] Show frame window, 0, 0")) << run.Tail();
    HWND launcher = run.FindWindow(kFrameClass, true);
    ASSERT_NE(launcher, nullptr) << run.Tail();
    ::PostMessageW(launcher, WM_CLOSE, 0, 0);
    ASSERT_TRUE(Answer(run, true)) << run.Tail();
    ASSERT_TRUE(run.WaitForExit(30)) << run.Tail();
  }
}

// The plug-in registration switch reaches the script, which ends the run
// before any window or stage.
TEST_F(StageLoopProgram, RegistrationSwitchEndsTheRunBeforeAnyStage) {
  LauncherRun run(L"\"" + Program() + L"\" /regserver", folder.wstring());
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitForExit(30)) << run.Tail();
  EXPECT_EQ(run.ExitCode(), 1u);
  EXPECT_EQ(run.Count(L"[MC] Show"), 0u) << run.Tail();
}

// With a server-data request, the game page's parameters start it: the
// reply of the demo site arrives, is read (only its size is logged) and
// opens the IM window hidden.
class ServerDataProgram : public StageLoopProgram {
 protected:
  void SetUp() override {
    extraConfig = "_launcher:setInfoServer(operator.serverListURL:gsub('/servers$', '/serverinfo?sid={sid}'), "
                  "'sid', '', 'status', 'ok', '')\n";
    StageLoopProgram::SetUp();
  }
};

TEST_F(ServerDataProgram, TheGamePageStartsTheServerDataWhichTheTitleBarAndIMWindowShow) {
  LauncherRun run(L"\"" + Program() + L"\" " + site + L"/game/play?sid=2", folder.wstring());
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitForLine(L"[MC] Start download server info from " + site + L"/serverinfo?sid=2"))
      << run.Tail();
  ASSERT_TRUE(run.WaitForLine(L"[MC] Server data done")) << run.Tail();
  EXPECT_TRUE(run.WaitForLine(L"[MC] Server data: ")) << run.Tail();
  EXPECT_EQ(run.Count(L"guest"), 0u) << "the reply itself is not logged";
  EXPECT_TRUE(run.WaitForLine(L"[MC] Open IM window: " + site + L"/site")) << run.Tail();
  HWND main = run.FindWindow(kMainClass, true);
  ASSERT_NE(main, nullptr) << run.Tail();
  ::PostMessageW(main, WM_CLOSE, 0, 0);
  ASSERT_TRUE(Answer(run, true)) << run.Tail();
  ASSERT_TRUE(run.WaitForExit(30)) << run.Tail();
}
