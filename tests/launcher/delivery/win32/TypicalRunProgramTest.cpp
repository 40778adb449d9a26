// The whole typical run of the launcher program against the demo operator
// site, as a player has it: launcher window, game page, the game's first
// frame in the main window, back to the launcher window, the exit question,
// and a clean end: exit code 0, no process left, the log files closed and
// the loader unloaded before the end.

#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>

#include <cwctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/TestHttpServer.h"
#include "launcher/delivery/win32/GameDeliveryRun.h"
#include "ui/controls/GdiPlus.h"
#include "ui/web/win32/PngShot.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

const wchar_t kFrameClass[] = L"Orvex Frame Window";

// The modules the process has loaded (by file name, lower case); empty
// when its module list cannot be read.
std::vector<std::wstring> LoadedModules(DWORD processId) {
  std::vector<std::wstring> names;
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, processId);
  if (snapshot == INVALID_HANDLE_VALUE) return names;
  MODULEENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = ::Module32FirstW(snapshot, &entry); more; more = ::Module32NextW(snapshot, &entry)) {
    std::wstring name = entry.szModule;
    for (wchar_t& c : name) c = wchar_t(std::towlower(c));
    names.push_back(name);
  }
  ::CloseHandle(snapshot);
  return names;
}

bool Holds(const std::vector<std::wstring>& names, const std::wstring& name) {
  for (const std::wstring& n : names) {
    if (n == name) return true;
  }
  return false;
}

// Processes that are the given one or were started by it.
size_t ProcessesOf(DWORD processId) {
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return size_t(-1);
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  size_t found = 0;
  for (BOOL more = ::Process32FirstW(snapshot, &entry); more; more = ::Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID == processId || entry.th32ParentProcessID == processId) ++found;
  }
  ::CloseHandle(snapshot);
  return found;
}

// Runs with log files: mc.cfg in the data directory asks for them, and the
// run follows the trace log (log files are never opened under a debugger).
class TypicalRunProgram : public GameDeliveryProgram {
 protected:
  void SetUp() override {
    GameDeliveryProgram::SetUp();
    // The desktop is up before the launcher starts, as on a real system:
    // under Wine the first program that needs it starts its process, which
    // would otherwise stay behind as the launcher's child.
    ::GetDesktopWindow();
    std::filesystem::create_directories(loaderDirectory);
    std::ofstream(loaderDirectory / "mc.cfg") << "mclog\r\n";
  }
};

}  // namespace

TEST_F(TypicalRunProgram, GameFrameThenExitWithTheQuestionAndACleanEnd) {
  LauncherRun run(L"\"" + Program() + L"\" " + site + L"/servers?play=1", folder.wstring(),
                  LauncherRun::FollowLog{loaderDirectory.wstring()});
  ASSERT_TRUE(run.Started());
  const DWORD processId = run.ProcessId();
  // The launcher window with its page, until the page reaches the game page.
  ASSERT_TRUE(run.WaitForLine(L"[MC] Show frame window, 0, 0")) << run.Tail();
  ASSERT_TRUE(run.WaitForLine(L"[MC] Found game url, " + site + L"/game/play?sid=1")) << run.Tail();
  ASSERT_TRUE(run.WaitForLine(L"[MC] Show game window, game stage 2, mc type 1")) << run.Tail();
  ASSERT_TRUE(run.WaitForLine(L"[MC] Start download loader from " + site + L"/files/signed.lod")) << run.Tail();
  ASSERT_TRUE(run.WaitForLine(L"[MC] Loader created the game: ", 60)) << run.Tail();
  ASSERT_TRUE(run.WaitForLine(L"[MC] First game frame", 60)) << run.Tail();

  // The game frame in the main window; the launcher window is gone.
  HWND main = run.FindWindow(kMainClass, true);
  ASSERT_NE(main, nullptr) << run.Tail();
  EXPECT_EQ(run.FindWindow(kFrameClass, true, 1), nullptr);
  HWND game = FindGameWindow(main);
  ASSERT_NE(game, nullptr) << run.Tail();
  ::Sleep(300);
  const Picture frame = Capture(game);
  ASSERT_GT(frame.mWidth, 100);
  EXPECT_GT(SampleBandPixels(frame), frame.mPixels.size() / 2) << "the game frame is not the sample loader's";
  // The main window's own title bar is above the game, not painted over.
  const Picture window = Capture(main);
  SaveScreenshot(window, "main-window-game.png");
  RECT mainRect, gameRect;
  ASSERT_TRUE(::GetWindowRect(main, &mainRect) && ::GetWindowRect(game, &gameRect));
  ASSERT_GT(gameRect.top - mainRect.top, 10);
  Picture titleBar = window;
  titleBar.mHeight = gameRect.top - mainRect.top;
  titleBar.mPixels.resize(size_t(titleBar.mWidth) * size_t(titleBar.mHeight));
  EXPECT_EQ(SampleBandPixels(titleBar), 0u);
  EXPECT_TRUE(Holds(LoadedModules(processId), L"tavrine.lod")) << "the module list does not show the loader";

  // Closing the main window ends the game's cycle (the exit address shows
  // the launcher window again): the loader is deleted and unloaded while
  // the launcher runs on.
  ::PostMessageW(main, WM_CLOSE, 0, 0);
  ASSERT_TRUE(run.WaitForLine(L"[MC] Show frame window, 0, 0", 30, 2)) << run.Tail();
  const std::vector<std::string> calls = JournalCalls(journal);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().rfind("_OrvexDelete", 0), 0u) << calls.back();
  size_t creations = 0;
  for (const std::string& call : calls) creations += call.rfind("_OrvexCreate", 0) == 0 ? 1 : 0;
  EXPECT_EQ(creations, 1u);
  const std::vector<std::wstring> modules = LoadedModules(processId);
  ASSERT_FALSE(modules.empty());
  EXPECT_FALSE(Holds(modules, L"tavrine.lod")) << "the loader stayed loaded after its cycle";

  // The launcher window asks before the program ends; yes ends it.
  HWND launcher = run.FindWindow(kFrameClass, true);
  ASSERT_NE(launcher, nullptr) << run.Tail();
  ::PostMessageW(launcher, WM_CLOSE, 0, 0);
  HWND box = run.FindWindow(kQuestionClass, true, 30);
  ASSERT_NE(box, nullptr) << run.Tail();
  EXPECT_FALSE(run.WaitForExit(1)) << "the program ended before the answer";
  ::PostMessageW(box, WM_COMMAND, IDYES, 0);
  ASSERT_TRUE(run.WaitForExit(30)) << run.Tail();
  EXPECT_EQ(run.ExitCode(), 0u);

  // Nothing of it is left: no process, no open log file, no further call.
  EXPECT_EQ(ProcessesOf(processId), 0u);
  EXPECT_EQ(JournalCalls(journal).size(), calls.size());
  size_t logs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(loaderDirectory)) {
    const std::wstring name = entry.path().filename().wstring();
    if (name.find(L"-mc" + std::to_wstring(processId) + L"-[") == std::wstring::npos) continue;
    ++logs;
    HANDLE alone = ::CreateFileW(entry.path().wstring().c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(alone, INVALID_HANDLE_VALUE) << "still open: " << Narrow(name);
    if (alone != INVALID_HANDLE_VALUE) ::CloseHandle(alone);
    EXPECT_TRUE(::DeleteFileW(entry.path().wstring().c_str())) << Narrow(name);
  }
  EXPECT_EQ(logs, 2u) << "trace and error log";
}

// The same run against the site over https: its leaves are of the test CA,
// which the prefix trusts as a system root where run-tests.sh could put it
// there, and elsewhere (Wine 10) as the operator's CA of the trust settings.
TEST_F(TypicalRunProgram, GameFrameOverHttpsFromASiteOfATrustedCa) {
  const std::wstring secure = Environment(L"ORVEX_DEMO_SITE_TLS");
  const std::string ca = TestCertificateFile("ca.pem");
  if (secure.empty() || ca.empty()) {
    GTEST_SKIP() << "ORVEX_DEMO_SITE_TLS or ORVEX_TEST_CA is not set (run-tests.sh starts the https site)";
  }
  const bool systemRoot = Environment(L"ORVEX_TEST_CA_IN_ROOT") == L"1";
  site = secure;
  WriteDemoSiteConfig(folder, Narrow(site), "  shortName = '" + Narrow(appName) + "',\n  pluginInstallerURL = '',\n");
  LauncherRun run(L"\"" + Program("empty", systemRoot ? "" : "caFile=" + ca + "\r\n") + L"\" " + site +
                      L"/servers?play=1",
                  folder.wstring(),
                  LauncherRun::FollowLog{loaderDirectory.wstring()});
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitForLine(L"[MC] Found game url, " + site + L"/game/play?sid=1")) << run.Tail();
  ASSERT_TRUE(run.WaitForLine(L"[MC] Start download loader from " + site + L"/files/signed.lod")) << run.Tail();
  ASSERT_TRUE(run.WaitForLine(L"[MC] First game frame", 60)) << run.Tail();
  EXPECT_FALSE(run.WaitForLine(L"[WS] Web download refused", 1)) << run.Tail();
  HWND main = run.FindWindow(kMainClass, true);
  ASSERT_NE(main, nullptr) << run.Tail();
  ::PostMessageW(main, WM_CLOSE, 0, 0);
  ASSERT_TRUE(run.WaitForLine(L"[MC] Show frame window, 0, 0", 30, 2)) << run.Tail();
  HWND launcher = run.FindWindow(kFrameClass, true);
  ASSERT_NE(launcher, nullptr) << run.Tail();
  ::PostMessageW(launcher, WM_CLOSE, 0, 0);
  HWND box = run.FindWindow(kQuestionClass, true, 30);
  ASSERT_NE(box, nullptr) << run.Tail();
  ::PostMessageW(box, WM_COMMAND, IDYES, 0);
  ASSERT_TRUE(run.WaitForExit(30)) << run.Tail();
  EXPECT_EQ(run.ExitCode(), 0u);
}
