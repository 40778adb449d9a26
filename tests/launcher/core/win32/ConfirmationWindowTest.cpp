// The launcher's questions and the frame windows' messages, with real
// windows: the confirmation window and its answer, the exit question (the
// exit address, the confirmation window, a yes/no box answered here), and
// closing, confirming and the plug-in installer sent to frame windows.

#include "launcher/core/win32/ConfirmationWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "launcher/core/LauncherMessages.h"
#include "launcher/core/LauncherState.h"
#include "launcher/core/LocationSwitch.h"
#include "launcher/core/LoopState.h"
#include "launcher/core/win32/BoxAnswer.h"
#include "launcher/core/win32/FrameMessages.h"
#include "ui/frame/win32/FrameWindowTestSupport.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ScriptWindows.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

std::u16string sSwitchedTo;
int sCleaned = 0;
int sRefreshed = 0;

class ConfirmationTest : public FrameWindowTest {
 protected:
  ConfirmationTest() {
    LoopState::Get() = LoopState();
    LauncherState::Get().mPendingConfirm = 0;
    sSwitchedTo.clear();
    sCleaned = sRefreshed = 0;
    InstallLocationSwitcher([](StringPtr url, _bool) { sSwitchedTo = url.Str(); });
    InstallConfirmedActions([] { ++sCleaned; }, [] { ++sRefreshed; });
    FrameWindow::sMessageHook = OnFrameMessage;
    DropQuit();
  }
  ~ConfirmationTest() override {
    FrameWindow::sMessageHook = nullptr;
    InstallLocationSwitcher(nullptr);
    InstallConfirmedActions(nullptr, nullptr);
    LoopState::Get() = LoopState();
    LauncherState::Get().mPendingConfirm = 0;
    DropQuit();
  }

  // Frames 0, 1, 4 and 5, and with `confirm` the confirmation window 3
  // with its caption and question labels.
  void Build(bool confirm) {
    std::string script;
    for (int id : {1, 4, 5}) {
      script += "_launcher:newFrameWin(" + std::to_string(id) + ", 'f', 10, 10, 200, 100, 1)\n";
    }
    if (confirm) {
      script += "_launcher:newFrameWin(3, 'confirm', 10, 10, 300, 120, 1)\n"
                "_launcher:addLabel(0, 10, 10, 280, 20, 'caption', '', 0xFFFFFF, 12, 0, 3)\n"
                "_launcher:addLabel(1, 10, 40, 280, 20, 'question', '', 0xFFFFFF, 12, 0, 3)\n";
    }
    Eval(script);
    ScriptRect rect;
    rect.mWidth = 300;
    rect.mHeight = 200;
    if (FrameWindow::Find(0) == nullptr) ScriptWindows::Get().NewFrame(0, u"launcher", rect, FrameWindow::kPopup);
  }

  static HWND Window(_long id) { return FrameWindow::Find(id)->Handle(); }
  static bool Visible(_long id) { return ::IsWindowVisible(Window(id)) != FALSE; }
  static std::u16string Label(_long id, size_t index) {
    return std::u16string(FrameWindow::Find(id)->Labels()[index].mText.Str());
  }
};

}  // namespace

TEST_F(ConfirmationTest, TheConfirmationWindowAsksAndItsAnswerActs) {
  Build(true);
  ShowConfirmation(3, 40, 30, _true, u"Caption", u"Really?", _CONFIRM_EXIT);
  EXPECT_TRUE(Visible(3));
  EXPECT_EQ(Label(3, 0), u"Caption");
  EXPECT_EQ(Label(3, 1), u"Really?");
  EXPECT_EQ(LauncherState::Get().mPendingConfirm, _CONFIRM_EXIT);
  RECT place;
  ::GetWindowRect(Window(3), &place);
  EXPECT_EQ(place.left, 40);
  EXPECT_EQ(place.right - place.left, 300);  // the size stays
  // Shown again without force: hidden instead.
  ShowConfirmation(3, 40, 30, _false, u"", u"", _CONFIRM_EXIT);
  EXPECT_FALSE(Visible(3));

  // The answer of each pending question.
  const struct {
    _long action;
    bool quits;
    int cleaned, refreshed;
  } cases[] = {{_CONFIRM_EXIT, true, 0, 0}, {_CONFIRM_CLEAN_CACHE, false, 1, 0}, {_CONFIRM_REFRESH, false, 1, 1}};
  for (const auto& c : cases) {
    ShowConfirmation(3, 40, 30, _true, u"", u"?", c.action);
    ::SendMessageW(Window(3), _WM_CONFIRM, 3, 0);
    EXPECT_FALSE(Visible(3)) << c.action;
    EXPECT_EQ(DropQuit(), c.quits) << c.action;
    EXPECT_EQ(sCleaned, c.cleaned);
    EXPECT_EQ(sRefreshed, c.refreshed);
    EXPECT_EQ(LauncherState::Get().mPendingConfirm, 0);
  }
  EXPECT_EQ(LoopState::Get().mExitState, _EXIT_USER_CLOSED);
}

TEST_F(ConfirmationTest, ExitQuestionByAddressWindowAndBox) {
  Build(false);
  // An exit address leaves for it without asking.
  EXPECT_TRUE(ConfirmExit(Window(0), u"http://site/servers?_t=1"));
  EXPECT_EQ(sSwitchedTo, u"http://site/servers?_t=1");
  EXPECT_EQ(LoopState::Get().mExitState, _EXIT_RUNNING);

  // No confirmation window: a yes/no box, the exit state 3 while it is open.
  {
    BoxAnswer no(IDNO);
    EXPECT_FALSE(ConfirmExit(Window(0), u""));
    EXPECT_EQ(LoopState::Get().mExitState, _EXIT_RUNNING);
  }
  {
    BoxAnswer yes(IDYES);
    EXPECT_TRUE(ConfirmExit(Window(0), u""));
    EXPECT_EQ(yes.stateWhileOpen, _EXIT_CONFIRMING);
  }
  EXPECT_EQ(LoopState::Get().mExitState, _EXIT_USER_CLOSED);
  // Once the user has closed it, or while a box is open, no new question.
  EXPECT_TRUE(ConfirmExit(Window(0), u""));
  LoopState::Get().mExitState = _EXIT_CONFIRMING;
  EXPECT_FALSE(ConfirmExit(Window(0), u""));
}

// A stage that ends its pump posts a quit; the player closing the window
// just then gets the box all the same (a box that found the quit would end
// at once, unanswered, its owner left disabled), and the quit stays posted
// for the stage.
TEST_F(ConfirmationTest, AnExitBoxOpenedAsAStageEndsIsAnsweredAndTheQuitKept) {
  Build(false);
  for (int button : {IDNO, IDYES}) {
    SCOPED_TRACE(button);
    LoopState::Get().mExitState = _EXIT_RUNNING;
    ::PostQuitMessage(0);
    {
      BoxAnswer answer(button);
      EXPECT_EQ(ConfirmExit(Window(0), u""), button == IDYES);
      EXPECT_EQ(answer.stateWhileOpen, _EXIT_CONFIRMING);
    }
    EXPECT_EQ(LoopState::Get().mExitState, button == IDYES ? _EXIT_USER_CLOSED : _EXIT_RUNNING);
    EXPECT_TRUE(::IsWindowEnabled(Window(0)));
    EXPECT_TRUE(DropQuit());
  }
}

// The script's clean-cache question: through the confirmation window when
// there is one, otherwise a yes/no box; only yes cleans, and no second box
// opens while one is pending.
TEST_F(ConfirmationTest, CleanCacheQuestionByWindowAndBox) {
  Build(false);
  LauncherState::Get().mPendingConfirm = _CONFIRM_CLEAN_CACHE;
  AskToCleanCache();  // a box is open already: nothing
  EXPECT_EQ(sCleaned, 0);
  LauncherState::Get().mPendingConfirm = _CONFIRM_NONE;
  for (const int button : {IDNO, IDYES}) {
    BoxAnswer answer(button);
    AskToCleanCache();
    EXPECT_EQ(sCleaned, button == IDYES ? 1 : 0);
    EXPECT_EQ(LauncherState::Get().mPendingConfirm, _CONFIRM_NONE);
  }

  Build(true);
  AskToCleanCache();
  EXPECT_TRUE(Visible(3));
  EXPECT_EQ(Label(3, 1), std::u16string(LauncherState::Get().mCleanCachePrompt.Str()));
  ::SendMessageW(Window(3), _WM_CONFIRM, 3, 0);
  EXPECT_EQ(sCleaned, 2);
}

TEST_F(ConfirmationTest, ClosingFrameWindows) {
  Build(true);
  for (_long id : {0, 1, 4}) ::ShowWindow(Window(id), SW_SHOW);
  // Another frame hides; the launcher window asks through the confirmation
  // window and stays; a closing dialog ends the launcher.
  ::SendMessageW(Window(1), WM_CLOSE, 0, 0);
  EXPECT_FALSE(Visible(1));
  ::SendMessageW(Window(0), WM_CLOSE, 0, 0);
  EXPECT_TRUE(Visible(0));
  EXPECT_TRUE(Visible(3));
  EXPECT_FALSE(DropQuit());
  EXPECT_EQ(LauncherState::Get().mPendingConfirm, _CONFIRM_EXIT);
  ::SendMessageW(Window(4), WM_CLOSE, 0, 0);
  EXPECT_TRUE(DropQuit());
  EXPECT_EQ(LoopState::Get().mExitState, _EXIT_ENDED);
}

TEST_F(ConfirmationTest, PluginInstallerThatCannotStartEndsTheLauncher) {
  Build(false);
  LauncherState& state = LauncherState::Get();
  const String saved = state.mPluginSetupURL;
  state.mPluginSetupURL = u"http://site/files/orvexsetup.exe";  // never downloaded here
  ::ShowWindow(Window(4), SW_SHOW);
  ::SendMessageW(Window(4), _WM_SETUP_PLUGIN, 4, 0);
  EXPECT_FALSE(Visible(4));
  EXPECT_FALSE(Visible(5));
  EXPECT_TRUE(DropQuit());
  state.mPluginSetupURL = saved;
}

TEST_F(ConfirmationTest, TheMainWindowNeverShowsBesideTheLauncherWindow) {
  Build(false);
  MainWindow& main = MainWindow::Get();
  ASSERT_TRUE(main.Create(20, 20, 300, 200, u"main", 0x71));
  ::ShowWindow(main.Handle(), SW_SHOW);
  ::ShowWindow(Window(0), SW_SHOW);
  ::SendMessageW(Window(0), WM_NULL, 0, 0);
  EXPECT_TRUE(::IsWindowVisible(main.Handle()));  // not in the launcher window's stage
  LoopState::Get().mFrameShown = _true;
  ::SendMessageW(Window(0), WM_NULL, 0, 0);
  EXPECT_FALSE(::IsWindowVisible(main.Handle()));
  EXPECT_EQ(log.trace.Count(u"[MC] !!!!!!Mainwindow"), 1u);
  main.Destroy();
}
