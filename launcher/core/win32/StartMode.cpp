#include "launcher/core/win32/StartMode.h"

#include <windows.h>

#include "engine/common/Print.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Environment.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/ProcessInfo.h"
#include "engine/platform/UserFolders.h"
#include "engine/platform/DigestText.h"
#include "engine/platform/win32/HeldFile.h"
#include "engine/platform/win32/MessageLoop.h"
#include "launcher/core/LauncherState.h"
#include "launcher/core/LogSetup.h"
#include "launcher/core/LoopState.h"
#include "launcher/core/win32/DesktopShortcut.h"
#include "launcher/core/win32/ProgramTrust.h"
#include "launcher/core/win32/StartupWindows.h"
#include "launcher/delivery/DownloadSlot.h"
#include "launcher/delivery/SelfUpgrade.h"
#include "launcher/delivery/win32/ConfirmedStart.h"
#include "ui/frame/FrameControls.h"
#include "ui/frame/FrameWindow.h"

namespace Orvex {

namespace {

// StartupWindows.cpp holds the same two mode values, and both places must agree. Every other value
// means a normal start.
const _long kCopyMode = 1;
const _long kDeleteMode = 2;
const _float kDownloadShare = 0.9f;
// How long a started build has to report in.
const _dword kStartReportMilliseconds = 10000;
// Names a step of the chain ("downloaded", "copying", "replaced",
// "deleting", "rolledback") at which the process ends itself at once, as if
// it were killed there; for the tests of an interrupted chain.
const _char kStopAtVariable[] = u"ORVEX_UPGRADE_STOP_AT";
const UINT kStoppedExitCode = 86;

class WindowsUpgradeSystem : public UpgradeSystem {
 public:
  void Report(const String& url) override { mSlot.StartReport(url); }
  String FetchText(const String& url) override { return mSlot.FetchText(url); }

  _bool Download(const String& url, const String& file) override {
    FrameWindow* frame = CopyProgressFrame();
    mSlot.StartUpgradeDownload(url, file);
    if (frame != nullptr && mSlot.IsRunning()) {
      sRunning = this;
      MessageLoop::Run(frame->Handle(), &WindowsUpgradeSystem::Idle, _true);
      sRunning = nullptr;
    }
    mSlot.Stop();
    // A refused build is no build: nothing of it was written.
    return !mSlot.Refused() && LoopState::Get().mExitState != _EXIT_ENDED;
  }

  _bool Hold(const String& file) override {
    mHeld.reset();
    mHeldFile = file;
    if (mHeldCheck.Open(file)) return _true;
    PrintTrace(u"[MC] %ls not held, error %u", file.Str(), unsigned(mHeldCheck.OpenError()));
    return _false;
  }
  String HeldDigest() override {
    if (mHeld != nullptr) return DigestText(mHeld->File().ContentDigest());
    return DigestText(mHeldCheck.ContentDigest());
  }
  _bool HeldTrusted() override {
    // The trust check takes its own hold before the first one ends: the
    // file is held without a gap.
    mHeld = AcceptDownloadedProgram(mHeldFile, u"launcher build");
    mHeldCheck.Release();
    return mHeld != nullptr;
  }
  void ReleaseHeld() override {
    mHeld.reset();
    mHeldCheck.Release();
  }

  _bool ReadProgram(NamedByteBuffer& bytes) override {
    if (!HoldProgram()) return _false;
    return mProgram.ReadWhole(bytes);
  }
  void ReleaseProgram() override { mProgram.Release(); }

  // The running program's own file, held from now on.
  _bool HoldProgram() {
    if (mProgram.IsHeld()) return _true;
    if (mProgram.Open(ProgramPath())) return _true;
    PrintTraceAndError(u"[MC] Program file %ls not held, error %u", ProgramPath().Str(),
                       unsigned(mProgram.OpenError()));
    return _false;
  }

  _bool StartConfirmed(const String& commandLine) override {
    PrintTrace(u"[MC] Start %ls", commandLine.Str());
    // The qualifier is needed: inside the class the bare name would find this method, not the free
    // function. The same goes for the other methods that forward to a namesake.
    return Orvex::StartConfirmed(commandLine, kStartReportMilliseconds);
  }

  _bool ReplaceByMove(StringPtr source, StringPtr target) override {
    if (Orvex::ReplaceByMove(source, target)) return _true;
    PrintTrace(u"[MC] Move of %ls to %ls failed, error %u", source.Str(), target.Str(), unsigned(::GetLastError()));
    return _false;
  }

  void SetProgress(_float fraction) override {
    if (FrameWindow* frame = CopyProgressFrame()) Orvex::SetProgress(*frame, fraction);
  }

  // Handles one message at most and sleeps 10 ms when there is none, so a caller that waits in a
  // loop keeps the windows answering without using up the processor.
  void HandleOneMessage() override {
    MSG message;
    if (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    } else {
      ::Sleep(10);
    }
  }

  _dword Now() override { return Clock::Tick(); }

  void SetSupport(const String& support) { mSlot.SetSupport(support); }

  void Checkpoint(const char* step) override {
    String name;
    for (const char* c = step; *c != 0; ++c) name += _char(*c);
    String wanted;
    if (!ReadEnvironment(kStopAtVariable, wanted) || wanted != name) return;
    PrintTrace(u"[MC] Upgrade stopped at %ls", name.Str());
    ::TerminateProcess(::GetCurrentProcess(), kStoppedExitCode);
  }

  void CreateShortcut(const String& name, const String& target) override {
    Orvex::CreateShortcut(name, target, CurrentDirectory());
  }

 private:
  // The copy window's pump during the download: the bar follows it.
  static _bool Idle(_dword) {
    WindowsUpgradeSystem& self = *sRunning;
    if (LoopState::Get().mExitState == _EXIT_ENDED) return _false;
    // The bar is set before Poll, which puts the progress back to 0 on completion. A progress of
    // 0.5 shows as 0.45, and a full download as 0.9, below the 0.95 and 0.99 that copy and delete
    // mode show later.
    if (FrameWindow* frame = CopyProgressFrame()) Orvex::SetProgress(*frame, kDownloadShare * self.mSlot.Progress());
    // Poll answers true for a complete or stalled upgrade, and the false returned then ends the
    // loop.
    return !self.mSlot.Poll(Clock::Tick());
  }

  static String DigestText(const Digest& digest) { return digest.IsZero() ? String() : DigestToText(digest); }

  static WindowsUpgradeSystem* sRunning;
  DownloadSlot mSlot;
  String mHeldFile;
  HeldFile mHeldCheck;
  std::unique_ptr<AuthenticodeFile> mHeld;
  HeldFile mProgram;
};

WindowsUpgradeSystem* WindowsUpgradeSystem::sRunning = nullptr;

UpgradeSettings SettingsOf(const LauncherState& state) {
  UpgradeSettings settings;
  settings.mProgramPath = ProgramPath();
  settings.mProfile = UserProfileFolder();
  settings.mAppName = state.mAppName;
  // Without a file name of its own the program goes by the application name.
  settings.mFileName = state.mFileName.IsEmpty() ? state.mAppName : state.mFileName;
  settings.mTitle = state.mTitle;
  settings.mUpgradeURL = state.mUpgradeURL;
  settings.mUpgradeMD5URL = state.mUpgradeMD5URL;
  settings.mReportURL = state.mReportURL;
  settings.mPassArgs = state.mPassArgs;
  settings.mSwitchLine = ReadSwitchLine();
  settings.mCopyWindow = CopyProgressFrame() != nullptr;
  return settings;
}

}  // namespace

void RunStartMode(const LauncherState& state) {
  const UpgradeSettings settings = SettingsOf(state);
  WindowsUpgradeSystem system;
  system.SetSupport(ProgramTrust().mSupport);
  // In copy mode this process's file is what its starter checked and still
  // holds: it is held here before the starter lets go, and copied from
  // this hold.
  if (state.mStartMode == kCopyMode) system.HoldProgram();
  // The starter of this process, if it waits, learns that it runs.
  ReportStarted();
  _bool ends = _false;
  if (state.mStartMode == kCopyMode) {
    ends = CopyOver(settings, state.mStartPath, system);
  } else if (state.mStartMode == kDeleteMode) {
    DeleteOld(settings, state.mStartPath, system);
  } else {
    ends = RollBackUnconfirmed(settings, system);
    if (!ends) {
      RemoveUpgradeLeftovers(settings);
      ends = CheckForUpgrade(settings, system);
    }
  }
  if (ends) LoopState::Get().mExitState = _EXIT_ENDED;
}

void ConfirmProgramUpgrade() { ConfirmUpgrade(SettingsOf(LauncherState::Get())); }

// Uses the same settings as the start mode but leaves the exit state alone.
void InstallProgramCopy(const LauncherState& state) {
  WindowsUpgradeSystem system;
  InstallSelf(SettingsOf(state), CurrentDirectory(), system);
}

}  // namespace Orvex
