// The Windows desktop behind the scripts: a real shortcut file, the
// registry, and launcher messages reaching frame window 0 while the main
// window is hidden.

#include "launcher/core/win32/ScriptDesktop.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/FileSystem.h"
#include "launcher/core/LauncherState.h"
#include "launcher/core/win32/DesktopShortcut.h"
#include "ui/frame/win32/FrameWindowTestSupport.h"
#include "ui/main/ScriptWindows.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

struct Received {
  _dword message = 0;
  WPARAM first = 0;
  LPARAM second = 0;
};
// Static because the hook lambda captures nothing and needs somewhere to leave what it saw.
Received sReceived;

using ScriptDesktopTest = FrameWindowTest;

}  // namespace

TEST_F(ScriptDesktopTest, ShortcutOnTheDesktopPointsAtTheProgram) {
  const String file = ScriptDesktop::DesktopShortcutPath(u"Orvex Desktop Test");
  ASSERT_FALSE(file.IsEmpty());
  // A shortcut left by an earlier run would make the check for no file below fail.
  RemoveFile(file);
  // Only once the script asked for shortcuts.
  LauncherState::Get().mShortcutWanted = _false;
  EXPECT_FALSE(ScriptDesktop::Get().CreateDesktopShortcut(u"Orvex Desktop Test", u"C:\\"));
  EXPECT_FALSE(FileExists(file));
  LauncherState::Get().mShortcutWanted = _true;
  EXPECT_TRUE(ScriptDesktop::Get().CreateDesktopShortcut(u"Orvex Desktop Test", u"C:\\"));
  // Written on a worker: on disk once it finished.
  FinishShortcutAhead();
  LauncherState::Get().mShortcutWanted = _false;
  EXPECT_TRUE(FileExists(file));
  EXPECT_TRUE(RemoveFile(file));
}

TEST_F(ScriptDesktopTest, RegistryKeysAndBrowserHosts) {
  EXPECT_TRUE(ScriptDesktop::Get().UserKeyExists(u"Software"));
  EXPECT_FALSE(ScriptDesktop::Get().UserKeyExists(u"Software\\Orvex No Such Key"));
  const struct {
    const char16_t* name;
    // The whole file name counts, whatever its case: "iexplore.EXE" matches, while "iexplore"
    // without its extension does not.
    bool browser;
  } cases[] = {{u"360SE.exe", true}, {u"iexplore.EXE", true}, {u"micro-client.exe", false}, {u"iexplore", false}};
  for (const auto& c : cases) EXPECT_EQ(bool(ScriptDesktop::RunsInsideBrowser(c.name)), c.browser);
}

TEST_F(ScriptDesktopTest, MessagesGoToTheLauncherWindowWhileTheMainWindowIsHidden) {
  ScriptRect rect;
  rect.mWidth = 100;
  rect.mHeight = 100;
  ASSERT_TRUE(ScriptWindows::Get().NewFrame(0, u"launcher", rect, FrameWindow::kPopup));
  ASSERT_NE(FrameWindow::Find(0), nullptr);
  // Cleared first, so that the values checked at the end can only come from this test's message.
  sReceived = Received();
  FrameWindow::sMessageHook = [](const WindowMessage& message, FrameWindow&) -> _bool {
    // Frame 0 also gets ordinary window messages; passing them on unrecorded keeps them from
    // overwriting the one under test.
    if (message.mMessage != 1126) return _false;
    sReceived = {message.mMessage, message.mFirst, message.mSecond};
    return _true;
  };
  // Nothing pumps messages between this call and the removal of the hook, so the test passes only
  // if the message is delivered before the call returns. A message left in the queue would find no
  // hook.
  ScriptDesktop::Get().SendLauncherMessage(1126, 2, 9);
  // The hook is shared by the frame windows and outlives this test unless it is taken out here.
  FrameWindow::sMessageHook = nullptr;
  EXPECT_EQ(sReceived.message, 1126u);
  EXPECT_EQ(sReceived.first, WPARAM(2));
  EXPECT_EQ(sReceived.second, LPARAM(9));
}
