// The default launcher.lua, run as the program runs it (from its bytes, with
// the byte-order mark), for command lines and program names: the switches
// of the upgrade chain, the first page, the operator table of config.lua,
// the frame windows it builds and the main window's size by screen.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/common/Variable.h"
#include "launcher/core/win32/BossKeyWindow.h"
#include "launcher/core/win32/ChildProcess.h"
#include "script/launcher/LauncherDesktop.h"
#include "ui/controls/GdiPlus.h"
#include "ui/frame/FrameControls.h"
#include "ui/frame/win32/FrameWindowTestSupport.h"
#include "ui/web/win32/PngShot.h"
#include "launcher/delivery/win32/GameFrameCheck.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ScriptWindows.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

const char16_t kSite[] = u"http://127.0.0.2:8718";

struct CountingDesktop : LauncherDesktop {
  _bool CreateDesktopShortcut(StringPtr name, StringPtr) override {
    shortcuts.push_back(name.Str());
    return _true;
  }
  _bool Browse(StringPtr) override { return _true; }
  String HardwareAddress() override { return u"00:1A:2B:3C:4D:5E"; }
  _bool UserKeyExists(StringPtr) override { return _false; }
  void SendLauncherMessage(_dword, _word, _dword) override {}
  void AskToCleanCache() override {}
  std::vector<std::u16string> shortcuts;
};

std::string ScriptBytes() {
  std::ifstream in(std::filesystem::path(BuildPath(ORVEX_SOURCE_DIR "/resources/launcher.lua")), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class DefaultLauncherScript : public FrameWindowTest {
 protected:
  DefaultLauncherScript() {
    InstallLauncherDesktop(&desktop);
    ScriptRect rect;
    rect.mWidth = 800;
    rect.mHeight = 600;
    ScriptWindows::Get().NewFrame(0, u"", rect, FrameWindow::kLayered);
    // Web windows are recorded, whatever the page layer does with them.
    Eval("pages = {} function _Launcher.addWebWindow(self, x, y, w, h, url, mode, show, win) "
         "pages[#pages + 1] = table.concat({x, y, w, h, url, mode, tostring(show), win}, ' ') end");
  }
  ~DefaultLauncherScript() override {
    InstallLauncherDesktop(nullptr);
    LauncherState& state = LauncherState::Get();
    state.mExeName = u"";
    state.mCmd = u"";
    state.mCommands.Clear();
    MainWindow::Get().DestroyMenus();
  }

  // Runs the script for a command line and a program name.
  void Run(const char16_t* cmd, const char16_t* exeName) {
    LauncherState& state = LauncherState::Get();
    state.mCmd = cmd;
    state.mExeName = exeName;
    const std::string bytes = ScriptBytes();
    ASSERT_GT(bytes.size(), 3u);
    ASSERT_EQ(bytes.compare(0, 3, "\xEF\xBB\xBF"), 0) << "UTF-8 with a byte-order mark";
    Variable out;
    scripts.RunBuffer(out, bytes.data(), _dword(bytes.size()), u"launcher.lua", _SCRIPT_RESULT_DROP);
    EXPECT_EQ(std::u16string(scripts.GetLastError().Str()), u"");
  }

  std::u16string Page() { return Text("return pages[1] or ''"); }
  static std::u16string Joined(const Array<String>& texts) {
    std::u16string joined;
    for (const String& text : texts) joined += std::u16string(text.Str()) + u"|";
    return joined;
  }

  CountingDesktop desktop;
};

}  // namespace

// The first page follows the program's name: a code after "-" opens the
// download centre, a channel after "_" extends the entry page, anything
// else opens the entry page.
TEST_F(DefaultLauncherScript, FirstPageFromTheProgramName) {
  const std::u16string site(kSite);
  const struct {
    const char16_t* exeName;
    std::u16string url;
  } cases[] = {
      {u"game-abc.exe", site + u"/download?s=abc"},
      {u"game[1]-abc.exe", site + u"/download?s=abc"},
      {u"game_1234567890123.exe", site + u"/entry?eno=1234567890&mac=00:1A:2B:3C:4D:5E"},
      {u"game.exe", site + u"/entry"},
      {u"game-abc.EXE", site + u"/entry"},
  };
  for (const auto& c : cases) {
    ResetSettings();
    Eval("pages = {}");
    Run(u"", c.exeName);
    EXPECT_EQ(Page(), u"446 284 680 370 " + c.url + u" 2 true 0") << std::u16string(c.exeName).size();
  }
  const LauncherState& state = LauncherState::Get();
  EXPECT_EQ(Joined(state.mFrameURLs), site + u"/entry|" + site + u"/logout|" + site + u"/servers|" + site +
                                          u"/download?s=|");
  EXPECT_EQ(std::u16string(state.mExitURL.Str()).rfind(site + u"/servers?_t=", 0), 0u);
  EXPECT_EQ(state.mUpgradeURL, u"http://127.0.0.2:8718/files/micro-client.exe");
  EXPECT_EQ(state.mUpgradeMD5URL, u"http://127.0.0.2:8718/files/micro-client.exe.md5");
  EXPECT_EQ(Joined(state.mQuietURLs), site + u"/game/|" + site + u"/game2/|");
  EXPECT_EQ(state.mPluginSetupURL, u"http://127.0.0.2:8718/files/orvexsetup.exe");
  EXPECT_EQ(state.mTitle, u"演示游戏");
  EXPECT_EQ(state.mAppName, u"demogame");
  EXPECT_FALSE(desktop.shortcuts.empty());
}

// The switches of the upgrade chain and of the plug-in registration, and a
// start argument on the command line.
TEST_F(DefaultLauncherScript, CommandLineSwitches) {
  const std::u16string site(kSite);
  Run(u"/RegServer", u"game.exe");
  EXPECT_TRUE(LauncherState::Get().mAbort);
  EXPECT_EQ(FrameWindow::Find(2), nullptr);  // the script ended before its windows
  EXPECT_EQ(desktop.shortcuts.size(), 1u);   // made before the switch was seen

  ResetSettings();
  desktop.shortcuts.clear();
  Run(u"/NoShortcut", u"game.exe");
  // Only the lower-case switch is removed: the rest is a start argument.
  EXPECT_TRUE(desktop.shortcuts.empty());
  EXPECT_EQ(LauncherState::Get().mPassArgs, u"/noshortcut");
  EXPECT_EQ(LauncherState::Get().mStartURL, u"/NoShortcut");
  EXPECT_EQ(LauncherState::Get().mMcType, 0);

  ResetSettings();
  Run(u"/noshortcut /copy C:\\old\\mc.exe", u"game.exe");
  EXPECT_TRUE(desktop.shortcuts.empty());
  EXPECT_EQ(LauncherState::Get().mStartMode, 1);
  EXPECT_EQ(LauncherState::Get().mStartPath, u"C:\\old\\mc.exe");
  EXPECT_EQ(Page(), u"446 284 680 370 " + site + u"/entry 2 true 0");  // no start argument left

  ResetSettings();
  Eval("pages = {}");
  Run(u"/delete C:\\new\\mc.exe", u"game.exe");
  EXPECT_EQ(LauncherState::Get().mStartMode, 2);
  EXPECT_EQ(LauncherState::Get().mStartPath, u"C:\\new\\mc.exe");
  EXPECT_EQ(desktop.shortcuts.size(), 1u);

  ResetSettings();
  Eval("pages = {}");
  Run(u"http://127.0.0.2:8718/servers?page=2 more", u"game.exe");
  EXPECT_EQ(Page(), u"446 284 680 370 " + site + u"/servers?page=2 2 true 0");
  EXPECT_EQ(Joined(LauncherState::Get().mFrameURLs), site + u"/entry|" + site + u"/logout|" + site + u"/servers|");

  ResetSettings();
  Eval("pages = {}");
  Run(u"http://elsewhere/play", u"game.exe");
  EXPECT_EQ(Page(), u"");
  EXPECT_EQ(LauncherState::Get().mStartURL, u"http://elsewhere/play");

}

// config.lua's operator table points the script at another site.
TEST_F(DefaultLauncherScript, OperatorTableOverridesTheDefaults) {
  Eval("operator = { entryURL = 'http://op.example/entry', gameTitle = 'Op Game', forumURL = 42 }");
  Run(u"", u"game.exe");
  EXPECT_EQ(Page(), u"446 284 680 370 http://op.example/entry 2 true 0");
  EXPECT_EQ(LauncherState::Get().mTitle, u"Op Game");
  EXPECT_EQ(Joined(LauncherState::Get().mFrameURLs).rfind(u"http://op.example/entry|", 0), 0u);
}

TEST_F(DefaultLauncherScript, BuildsItsFrameWindows) {
  Run(u"", u"game.exe");
  for (_long id : {0, 2, 4, 5, 6}) {
    FrameWindow* frame = FrameWindow::Find(id);
    ASSERT_NE(frame, nullptr) << id;
    EXPECT_TRUE(frame->HasBackground()) << id;
  }
  EXPECT_EQ(FrameWindow::Find(0)->Buttons().size(), 7u);  // close, minimise, clean cache, four links
  EXPECT_EQ(FrameWindow::Find(5)->Buttons().size(), 2u);
  EXPECT_EQ(FrameWindow::Find(6)->ProgressBars().size(), 1u);
  RECT outer;
  ::GetWindowRect(FrameWindow::Find(0)->Handle(), &outer);
  EXPECT_EQ(outer.right - outer.left, 1200);
  EXPECT_EQ(outer.bottom - outer.top, 780);
}

// The boss-key window as the default script builds it: its skin behind the
// check box and the hot-key box, which show the stored key (the README's
// picture).
TEST_F(DefaultLauncherScript, BossKeyWindowShowsItsSkinAndTheStoredKey) {
  Run(u"", u"game.exe");
  FrameWindow* boss = FrameWindow::Find(2);
  ASSERT_NE(boss, nullptr);
  LauncherState& state = LauncherState::Get();
  state.mBossKey = 0x0642;  // Ctrl+Alt+B
  state.mBossKeyEnabled = _true;
  OpenBossKeySettings(*boss);
  ::ShowWindow(boss->Handle(), SW_SHOW);
  boss->Repaint();
  EXPECT_EQ(GetHotkey(*boss, 0), 0x0642u);
  EXPECT_TRUE(IsTicked(*boss, 0));

  GdiPlusSession gdiplus;
  Gdiplus::Bitmap skin(BuildPath(ORVEX_SOURCE_DIR "/resources/setboss_bg.png").c_str());
  ASSERT_EQ(skin.GetLastStatus(), Gdiplus::Ok);
  const Picture shown = Capture(*boss);
  ASSERT_EQ(shown.mWidth, int(skin.GetWidth()));
  // Points away from the controls and buttons: the skin's own opaque pixels.
  int compared = 0;
  for (const POINT point : {POINT{8, 60}, POINT{40, 140}, POINT{200, 150}, POINT{330, 120}}) {
    Gdiplus::Color colour;
    skin.GetPixel(point.x, point.y, &colour);
    if (colour.GetA() != 255) continue;
    EXPECT_EQ(shown.At(point.x, point.y).Rgb(), colour.GetValue() & 0xFFFFFF) << point.x << "," << point.y;
    ++compared;
  }
  EXPECT_GE(compared, 2);
  // What the screen shows: the skin with the child controls over it.
  ::UpdateWindow(boss->Handle());
  for (int i = 0; i < 10; ++i) {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
    ::Sleep(20);
  }
  SaveScreenshot(Orvex::Testing::Capture(boss->Handle()), "boss-key-window.png");
  state.mBossKey = 0;
  state.mBossKeyEnabled = _false;
}

// The main window's size by the screen's pixel count.
TEST_F(DefaultLauncherScript, MainWindowSizeByScreen) {
  const struct {
    int width, height;
    int mainWidth, mainHeight;
  } cases[] = {
      {1366, 768, 1350, 850}, {1024, 768, 1000, 700}, {1280, 1024, 1100, 900},
      {800, 600, 800, 500},   {1920, 1080, 1350, 850}, {1000, 1000, 1000, 700},
  };
  for (const auto& c : cases) {
    Eval("_Launcher.screenWidth = " + std::to_string(c.width) + " _Launcher.screenHeight = " +
         std::to_string(c.height));
    Run(u"/noshortcut", u"game.exe");
    EXPECT_EQ(LauncherState::Get().mWidth, c.mainWidth) << c.width << "x" << c.height;
    EXPECT_EQ(LauncherState::Get().mHeight, c.mainHeight) << c.width << "x" << c.height;
  }
}
