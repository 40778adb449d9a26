/*
 * Gives launcher command tests a fresh, recorded setting built on process-wide singletons.
 * Constructing the fixture saves and resets shared state, installs the recorders and scripts the
 * frame windows; a test then calls CreateMain when it needs the main window, and reads mHost and
 * sSwitches to see what came out. The destructor unhooks, destroys and restores, because the
 * singletons outlive each test.
 */
#pragma once

// A real main window with the launcher's message hook and command handler,
// the frame windows the commands use (server list 1 with its drop-down list
// and label, boss key 2, confirmation 3), a recording location switcher and
// a game host that records what reaches the game.

#include <windows.h>

#include <string>
#include <vector>

#include "engine/platform/win32/EngineWindow.h"
#include "launcher/core/GameHost.h"
#include "launcher/core/LauncherState.h"
#include "launcher/core/LocationSwitch.h"
#include "launcher/core/LoopState.h"
#include "launcher/core/ServerList.h"
#include "launcher/core/win32/ConfirmationWindow.h"
#include "launcher/core/win32/GameWindow.h"
#include "launcher/core/win32/IMWindow.h"
#include "launcher/core/win32/LauncherCommands.h"
#include "launcher/core/win32/MainWindowMessages.h"
#include "launcher/core/win32/VideoWindow.h"
#include "ui/frame/win32/FrameWindowTestSupport.h"
#include "ui/main/LauncherToggle.h"
#include "ui/main/MainWindow.h"
#include "ui/web/win32/PageList.h"

namespace Orvex::Testing {

// Stands in for the loader host: loaded or not, takes one message number
// with a given answer, and notes every call.
class RecordingGameHost : public GameHost {
 public:
  _bool IsLoaded() const override { return mLoaded; }
  void PrepareGamePage(const GameParameters&) override { mCalls.push_back("prepare page"); }
  void PrepareLoaderStage() override { mCalls.push_back("prepare stage"); }
  // Flips the answer of IsLoaded, as Unload does the other way; neither IsLoaded nor Tick leaves
  // an entry in mCalls.
  void PrepareAndLoad() override {
    mCalls.push_back("prepare and load");
    mLoaded = _true;
  }
  void Tick() override {}
  void Unload() override {
    mCalls.push_back("unload");
    mLoaded = _false;
  }
  _bool Forward(const WindowMessage& message, _long& result) override {
    // Noted before the check, so Forwarded also finds refused messages. With mTakes 6 and mAnswer
    // 1, message 6 returns true with result 1; message 7 returns false and leaves result
    // untouched.
    mForwarded.push_back(message);
    if (message.mMessage != mTakes) return _false;
    result = mAnswer;
    return _true;
  }
  // The forwarded messages with this number.
  std::vector<WindowMessage> Forwarded(_dword number) const {
    std::vector<WindowMessage> found;
    for (const WindowMessage& message : mForwarded) {
      if (message.mMessage == number) found.push_back(message);
    }
    return found;
  }

  _bool mLoaded = _false;
  _dword mTakes = 0;
  _long mAnswer = 0;
  std::vector<std::string> mCalls;
  std::vector<WindowMessage> mForwarded;
};

// One call of the location switcher, copied so that it outlasts the call.
struct Switch {
  std::u16string mURL;
  bool mRestart = false;
};

class LauncherCommandsTest : public FrameWindowTest {
 protected:
  LauncherCommandsTest() {
    LoopState::Get() = LoopState();
    sSwitches.clear();
    LauncherState& state = LauncherState::Get();
    mSaved = state.mIMWindow;
    // The destructor reads these back by index, 0 for mExitURL up to 4 for mIMTitle, so a text
    // added here needs its line there in the same position.
    mSavedTexts = {state.mExitURL, state.mLogoffURL, state.mKickFunc, state.mSameServerPrompt, state.mIMTitle};
    mSavedType = state.mMcType;
    ServerList::Get().Clear();
    InstallLocationSwitcher([](StringPtr url, _bool restart) { sSwitches.push_back({url.Str(), restart}); });
    InstallGameHost(&mHost);
    // The literals join into one script. The last argument of addComboBox and addLabel is the id
    // of the frame window they go into.
    Eval("_launcher:newFrameWin(1, 'servers', 0, 0, 200, 120, 1)"
         "_launcher:addComboBox(0, 10, 40, 180, 200, '', 0, 12, 0xFFFFFF, 1)"
         "_launcher:addLabel(0, 10, 10, 180, 20, '', '', 0xFFFFFF, 12, 0, 1)"
         "_launcher:newFrameWin(2, 'boss', 0, 0, 349, 164, 1)"
         "_launcher:newFrameWin(3, 'confirm', 0, 0, 300, 120, 1)"
         "_launcher:addLabel(0, 10, 10, 280, 20, '', '', 0xFFFFFF, 12, 0, 3)"
         "_launcher:addLabel(1, 10, 40, 280, 20, '', '', 0xFFFFFF, 12, 0, 3)");
  }
  ~LauncherCommandsTest() override {
    DeleteVideoWindow();
    DeleteIMWindow();
    if (GameWindowExists()) DestroyGameWindow();
    DestroyAllPages();
    MainWindow& main = MainWindow::Get();
    // Cleared before Destroy, so messages sent while the window goes down no longer reach the
    // launcher's handlers.
    main.mHook = nullptr;
    main.mCommandHandler = nullptr;
    main.FlashItem(0);
    main.Destroy();
    main.DestroyMenus();
    main.mSkin = MainWindowSkin();
    // The installed pointer is to mHost, which is destroyed right after this body.
    InstallGameHost(nullptr);
    InstallLocationSwitcher(nullptr);
    InstallConfirmedActions(nullptr, nullptr);
    InstallToggleCompanions(nullptr, nullptr);
    LauncherState& state = LauncherState::Get();
    state.mIMWindow = mSaved;
    state.mExitURL = mSavedTexts[0];
    state.mLogoffURL = mSavedTexts[1];
    state.mKickFunc = mSavedTexts[2];
    state.mSameServerPrompt = mSavedTexts[3];
    state.mIMTitle = mSavedTexts[4];
    state.mMcType = mSavedType;
    // Not saved by the constructor, only emptied for the next test.
    state.mPendingConfirm = 0;
    state.mCommands.Clear();
    ServerList::Get().Clear();
    LoopState::Get() = LoopState();
    DropQuit();
  }

  // The main window, shown, with the launcher's hook and commands; script
  // lines before it is made (title-bar items) run first.
  void CreateMain(const std::string& script = "", _long width = 640, _long height = 480) {
    if (!script.empty()) Eval(script);
    MainWindow& main = MainWindow::Get();
    // Set before Create, since Windows sends the first messages while the window is still being
    // made.
    main.mHook = OnMainWindowMessage;
    main.mCommandHandler = OnLauncherCommand;
    // A failure leaves only CreateMain; the test body goes on.
    ASSERT_TRUE(main.Create(100, 100, width, height, u"main", 0x71));
    ::ShowWindow(main.Handle(), SW_SHOW);
    ::SetForegroundWindow(main.Handle());
    ::RedrawWindow(main.Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    Pump();
    DropQuit();
  }

  static HWND Main() { return MainWindow::Get().Handle(); }
  // The id must belong to an existing frame window, such as 1 to 3 from the constructor.
  static HWND Window(_long id) { return FrameWindow::Find(id)->Handle(); }
  // Null counts as hidden, and so does a window whose parent is hidden.
  static bool Visible(HWND window) { return window != nullptr && ::IsWindowVisible(window) != FALSE; }
  static RECT Rect(HWND window) {
    RECT rect = {0, 0, 0, 0};
    ::GetWindowRect(window, &rect);
    return rect;
  }

  // Static because the switcher lambda captures nothing; the constructor empties it for each test.
  static inline std::vector<Switch> sSwitches;
  RecordingGameHost mHost;

 private:
  IMWindowSettings mSaved;
  std::vector<String> mSavedTexts;
  _long mSavedType = 0;
};

}  // namespace Orvex::Testing
