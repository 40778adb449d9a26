#include "launcher/core/win32/Startup.h"

#include "engine/common/Path.h"
#include "engine/common/Print.h"
#include "engine/common/StringEncoding.h"
#include "engine/platform/ProcessInfo.h"
#include "engine/platform/UserFolders.h"
#include "launcher/core/BossKeySettings.h"
#include "launcher/core/DataDirectory.h"
#include "launcher/core/EnvironmentMarkers.h"
#include "launcher/core/LauncherState.h"
#include "launcher/core/LogSetup.h"
#include "launcher/core/LoopState.h"
#include "launcher/core/win32/FrameButtonClicks.h"
#include "launcher/core/win32/FramePage.h"
#include "launcher/core/StartupScripts.h"
#include "launcher/core/ProgramIntegrity.h"
#include "launcher/core/WebSetupAhead.h"
#include "launcher/delivery/OperatorCa.h"
#include "launcher/core/win32/ErrorBox.h"
#include "launcher/core/win32/FrameMessages.h"
#include "launcher/core/win32/LauncherActions.h"
#include "launcher/core/win32/LauncherCommands.h"
#include "launcher/core/win32/LoaderGameHost.h"
#include "launcher/core/win32/MainWindowMessages.h"
#include "launcher/core/win32/PageLocationSwitcher.h"
#include "launcher/core/win32/ProgramTrust.h"
#include "launcher/core/win32/ProtectedStoreStep.h"
#include "launcher/core/win32/StartMode.h"
#include "launcher/core/win32/StartupWindows.h"
#include "launcher/desktop/win32/BrowserPlugins.h"
#include "launcher/core/win32/ScriptDesktop.h"
#include "ui/controls/CommonControls.h"
#include "ui/controls/SkinImagePreload.h"
#include "ui/frame/FrameWindow.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ScriptWindows.h"
#include "ui/web/win32/PageList.h"

namespace Orvex {

namespace {
const _dword kCommandLineUnits = 1024;
const _dword kPathBufferUnits = 1024;
}  // namespace

void StoreCommandLine(LauncherState& state, const _chara* ansiCmdLine) {
  _char cmd[kCommandLineUnits];
  StringEncoding::AnsiToWide(cmd, kCommandLineUnits, ansiCmdLine != _null ? ansiCmdLine : "");
  state.mCmd = cmd;
}

void StoreProgramName(LauncherState& state) {
  _char path[kPathBufferUnits];
  ProgramPath(path, kPathBufferUnits);
  state.mExeName = PathFileName(path, _false, _true);
  CurrentDirectory(path, kPathBufferUnits);
  state.mStartupDirectory = path;
}

StartupOutcome RunStartup(LauncherState& state, const _chara* ansiCmdLine) {
  // The program file's check (step 11) reads the whole file: it starts now
  // and runs beside the steps before it.
  ProgramIntegrityCheck integrity(ProgramPath());
  // So does the web library's set-up, needed from step 16 on.
  WebSetupAhead webSetup;

  // 1. The command line.
  StoreCommandLine(state, ansiCmdLine);

  // 2. The program's name and the start-up directory.
  StoreProgramName(state);

  // 3. Plug-in registration check: register the NPAPI plug-in entry when it
  //    is missing, then the OCX when it is not registered (desktop
  //    integration).
  CheckBrowserPlugins();

  // 4. The launcher state's main-window slot points at the main window
  //    record.
  state.mMainWindow = &MainWindow::Get();

  // The scripts build the windows from the skin's images: they are decoded
  // ahead on a worker thread, and each window takes its pictures as it first
  // draws (the preload stops at the teardown).
  StartSkinImagePreload();

  // 5. Take the script manager from the kernel or create the Lua script
  //    manager ("[KL] Lua ScriptManager Created"); register the _Launcher
  //    and _LauncherButton classes, the global _launcher, _info and print
  //    (script host and launcher script object).
  CreateScriptHost();

  // 6. The environment markers, inherited by every process started from here.
  SetEnvironmentMarkers();

  // 7. Frame window 0: 800 x 600 at (0, 0), kind 0, titled mTitle.
  //    The common controls load meanwhile, on a worker thread.
  LoadCommonControlsAhead();
  InstallLauncherWindows(&ScriptWindows::Get());
  InstallLauncherDesktop(&ScriptDesktop::Get());
  ScriptRect launcherWindow;
  launcherWindow.mWidth = 800;
  launcherWindow.mHeight = 600;
  ScriptWindows::Get().NewFrame(0, state.mTitle, launcherWindow, FrameWindow::kLayered);

  // 8. The launcher's hooks: game window creation and destruction, the main
  //    window's message, idle and command handlers, the frame windows'
  //    message and button handlers.
  FrameWindow::sClickHandler = OnFrameButtonClick;
  FrameWindow::sMessageHook = OnFrameMessage;
  MainWindow::Get().mHook = OnMainWindowMessage;
  MainWindow::Get().mCommandHandler = OnLauncherCommand;
  InstallPageLocationSwitcher();
  InstallLauncherActions();
  InstallLoaderGameHost();

  // 9. Run config.lua, then launcher.lua (decompressed when it carries the
  //    compressed-data signature); the embedded resource wins over a file in
  //    the current directory; neither is no error.
  //    The copy window shows first: its pictures are decoded first.
  DecodeCopyWindowFirst();
  RunStartupScripts();

  // 10. mAbort set by a script: destroy the script manager and leave with
  //     kScriptsAborted (no window shown, no directory touched).
  if (state.mAbort) {
    // Pages and frames go first: frames hold script references on their buttons.
    DestroyAllPages();
    FrameWindow::DestroyAll();
    StopSkinImagePreload();
    DestroyScriptHost();
    return StartupOutcome::kScriptsAborted;
  }

  // 11. Integrity check of the program's own file (the image checksum
  //     stamped at build time); on failure an error box and
  //     kIntegrityFailed.
  if (!integrity.Intact()) {
    PrintError(u"[MC] Program file check failed: %ls", ProgramPath().Str());
    ShowErrorBox(state.mTitle, u"程序文件已损坏，请重新下载安装。");
    FrameWindow::DestroyAll();
    StopSkinImagePreload();
    DestroyScriptHost();
    return StartupOutcome::kIntegrityFailed;
  }

  // 12. Frame window 6 (copy progress), when it exists: show it at 0.95 in
  //     copy mode, 0.99 in delete mode.
  ShowCopyProgress(state);

  // 13. mAppAutoStart: write the autorun entry named mTitle.
  if (state.mAppAutoStart) WriteAutorun(state);

  // 14. Choose and enter the data directory (mUseCurrentPath, install.inf,
  //     migration of an old "data" folder); when it cannot be made the
  //     current directory stays and start-up goes on.
  EnterDataDirectory(state.mUseCurrentPath, state.mAppName, UserProfileFolder());

  // 15. Logging from mc.cfg's first line ("mclog"), never while debugged:
  //     the console sink for both channels when "[ORVEX-DEBUG]" is "YES",
  //     otherwise OpenLogFiles("mc%d" of the process id).
  SetUpLogging();

  // The operator's CA of the trust settings, for every https download from
  // here on (the upgrade check is the first); logged where it goes wrong.
  ApplyOperatorCa(ProgramTrust().mCaFile, PathDirectory(ProgramPath()));

  // 16. The start mode: 0 self-upgrade check, 1 copy (exit state 2 once
  //     the replaced program started), 2 delete. A starter waiting for
  //     this process learns here that it runs.
  RunStartMode(state);

  // 17. Exit state still 0: the protected-store move when frame window 6
  //     exists, the program copied to "<data>\\<mFileName>.exe", the desktop
  //     shortcut, mcconfig.ini.
  if (LoopState::Get().mExitState == _EXIT_RUNNING) {
    MoveFromProtectedStoreWhileShowing(state);
    InstallProgramCopy(state);
    LoadBossKeySettings(state);
  }

  // 18. mMcType 1: frame window 0 gets the program icon and mTitle; page -1
  //     navigates to mFirstPageURL; the hall download when mHallURL is set.
  StartFramePage(state);

  // 19. Frame window 6, when it exists: progress 1.0, 50 ms, destroyed
  //     (the start window of the frame stage shows beneath it meanwhile).
  EndCopyProgress(state);

  return StartupOutcome::kRun;
}

}  // namespace Orvex
