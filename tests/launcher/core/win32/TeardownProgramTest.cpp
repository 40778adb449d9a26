// The end of the launcher program, as a player meets it after a session:
// closing with yes in the web stage and in the game stage ends the process
// with the tray icon removed while its window still stood and the game
// deleted before its window went; and the boss key keeps everything of the
// launcher hidden, even when the IM page signals a new message.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "launcher/delivery/win32/GameDeliveryRun.h"

using namespace Orvex::Testing;

namespace {

const wchar_t kWebWindowClass[] = L"Orvex Web Window";
// The page bridge's signal for getNewMsg, sent to the page's own window.
const UINT kNewMessage = 1224;

class TeardownProgram : public GameDeliveryProgram {
 protected:
  // Closes the main window and answers yes; the process ends with 0.
  static void CloseWithYes(LauncherRun& run) {
    Finish(run);
    EXPECT_EQ(run.ExitCode(), 0u);
    EXPECT_EQ(run.Count(L"[MC] Tray icon removed"), 1u) << run.Tail();
  }
};

}  // namespace

// In the web stage, before any game: the page without game parameters.
TEST_F(TeardownProgram, CloseWithYesInTheWebStage) {
  LauncherRun run(L"\"" + Program() + L"\" " + site + L"/site", folder.wstring());
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitForLine(L"[MC] Show web window")) << run.Tail();
  ASSERT_NE(run.FindWindow(kMainClass, true), nullptr) << run.Tail();
  CloseWithYes(run);
  EXPECT_TRUE(Calls().empty());
}

// In the game stage: the game is deleted while its window still exists, and
// nothing is called after that.
TEST_F(TeardownProgram, CloseWithYesInTheGameStage) {
  LauncherRun run(Start(Program(), L""), folder.wstring());
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitForLine(L"[MC] First game frame", 60)) << run.Tail();
  CloseWithYes(run);
  const std::vector<std::string> calls = Calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().rfind("_OrvexDelete", 0), 0u) << calls.back();
  EXPECT_NE(calls.back().find(" alive=1"), std::string::npos) << "the game window went before the game: " << calls.back();
  // The close reached the game before the end.
  size_t closes = 0;
  for (const std::string& call : calls) closes += call.find("message=16 ") != std::string::npos ? 1 : 0;
  EXPECT_EQ(closes, 1u);
}

// Hidden by the boss key, the launcher stays hidden when the IM page signals
// a new message, until the key is pressed again.
TEST_F(TeardownProgram, TheBossKeyHidesEverythingThroughANewMessage) {
  WriteDemoSiteConfig(folder, Narrow(site), "  shortName = '" + Narrow(appName) + "',\n  pluginInstallerURL = '',\n",
                      "_launcher:setInfoServer(operator.serverListURL:gsub('/servers$', '/serverinfo?sid={sid}'), "
                      "'sid', '', 'status', 'ok', '')\n");
  LauncherRun run(L"\"" + Program() + L"\" " + site + L"/game/play?sid=2", folder.wstring());
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitForLine(L"[MC] Open IM window: " + site + L"/site", 60)) << run.Tail();
  HWND main = run.FindWindow(kMainClass, true);
  ASSERT_NE(main, nullptr) << run.Tail();
  HWND im = run.FindWindow(kWebWindowClass, false);
  ASSERT_NE(im, nullptr) << run.Tail();
  ASSERT_FALSE(::IsWindowVisible(im));

  ::PostMessageW(main, WM_HOTKEY, 0, 0);
  ASSERT_TRUE(LauncherRun::WaitVisible(main, false)) << run.Tail();
  ::PostMessageW(im, kNewMessage, 0, 0);
  ASSERT_TRUE(run.WaitForLine(L"webpage got new msg")) << run.Tail();
  for (int i = 0; i < 15; ++i) {
    EXPECT_TRUE(run.VisibleWindows().empty()) << "a window of the launcher showed";
    ::Sleep(100);
  }
  EXPECT_FALSE(::IsWindowVisible(im));

  ::PostMessageW(main, WM_HOTKEY, 0, 0);
  ASSERT_TRUE(LauncherRun::WaitVisible(main, true)) << run.Tail();
  // Hidden before the key, the IM window stays hidden after it.
  EXPECT_FALSE(::IsWindowVisible(im));
  Finish(run);
}
