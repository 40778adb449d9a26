/*
 * Adapts the loader host to the launcher's game stage. One of the two Prepare methods first
 * records where the loader comes from, its directory, parameters and mirrors; PrepareAndLoad then
 * ties it to the game window and starts loading. After that Tick drives it, Forward passes window
 * messages on and Unload releases it, with Clock::Tick as the common time.
 */
#include "launcher/core/win32/LoaderGameHost.h"

#include <windows.h>

#include "engine/common/Print.h"
#include "engine/common/TextReader.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/ProgramResource.h"
#include "engine/platform/win32/EngineWindow.h"
#include "launcher/core/GameHost.h"
#include "launcher/core/LauncherMessages.h"
#include "launcher/core/LauncherState.h"
#include "launcher/core/NamedCall.h"
#include "launcher/core/win32/GameWindow.h"
#include "launcher/core/win32/GameWindowSurface.h"
#include "launcher/core/win32/ProgramTrust.h"
#include "launcher/delivery/LoaderHost.h"
#include "launcher/delivery/win32/AuthenticodeSignatures.h"
#include "launcher/delivery/win32/SystemLoaderDrives.h"
#include "launcher/delivery/win32/SystemLoaderLibrary.h"

namespace Orvex {

namespace {

class LoaderGameHost : public GameHost {
 public:
  // mHost is built from the library, signatures and trust members, so these must stay declared
  // before it: members are built in declaration order, whatever this list says.
  LoaderGameHost() : mTrust(ProgramTrust()), mHost(mLibrary, mSignatures, mTrust) {}

  _bool IsLoaded() const override { return mHost.IsLoaded(); }

  void PrepareGamePage(const GameParameters& found) override {
    const LauncherState& state = LauncherState::Get();
    // A loader file named by the script wins over the page's loader when it exists on disk; it is
    // then set with an empty MD5.
    if (!FileExists(state.mLoaderPath)) {
      PrintTrace(u"[MC] Use remote loader: %ls, %ls", found.mLoaderURL.Str(), found.mLoaderMD5.Str());
      mHost.Source().SetSource(found.mLoaderURL, found.mLoaderMD5);
    } else {
      PrintTrace(u"[MC] Use local loader: %ls", state.mLoaderPath.Str());
      mHost.Source().SetSource(String(u"local:\\") + state.mLoaderPath, u"");
    }
    // A page size of 0 counts as not given: 0 with an mAppSize of 500 asks for 500, while a page's
    // 300 is used as it is.
    ChooseDirectory(found.mSizeMB != 0 ? found.mSizeMB : state.mAppSize);
    for (const PageParameter& param : found.mLoaderParams) mHost.Parameters().Add(param.mName, param.mValue);
    // Mirrors are read out of the parameters, so this has to follow the loop that adds them.
    mHost.Source().SetMirrors(mHost.Parameters().Mirrors());
  }

  void PrepareLoaderStage() override {
    const LauncherState& state = LauncherState::Get();
    mHost.Source().SetSource(String(u"local:\\") + state.mLoaderPath, u"");
    ChooseDirectory(state.mAppSize);
    // The script's parameters are bare values, so they are added with an empty name, and empty
    // entries are skipped.
    for (_dword i = 0; i < state.mLoaderParams.Count(); ++i) {
      if (!state.mLoaderParams[i].IsEmpty()) mHost.Parameters().Add(u"", state.mLoaderParams[i]);
    }
    mHost.Source().SetMirrors(mHost.Parameters().Mirrors());
  }

  void PrepareAndLoad() override {
    HWND game = GameWindow().Handle();
    if (game == nullptr) return;
    mSurface.Attach(game);
    // The page's and the launcher's handlers hear that the plug-in is there;
    // nothing is loaded yet, so the game does not.
    NamedCall call;
    ::SendMessageW(game, _WM_INVOKE, WPARAM(u"pluginok"), LPARAM(&call));
    mHost.PrepareAndLoad(mSurface, Clock::Tick());
  }

  void Tick() override { mHost.Tick(Clock::Tick()); }

  void Unload() override { mHost.Release(Clock::Tick()); }

  _bool Forward(const WindowMessage& message, _long& result) override {
    return mHost.Forward(message.mMessage, _qword(message.mFirst), _qword(message.mSecond), result);
  }

 private:
  void ChooseDirectory(_long sizeMB) {
    const LauncherState& state = LauncherState::Get();
    // With the current path in use the application name is passed empty.
    const String appName = state.mUseCurrentPath ? String() : state.mAppName;
    mHost.Source().ChooseDirectory(appName, sizeMB, state.mUseCurrentPath, mDrives);
  }

  SystemLoaderLibrary mLibrary;
  AuthenticodeSignatures mSignatures;
  SystemLoaderDrives mDrives;
  LoaderTrust mTrust;
  GameWindowSurface mSurface;  // outlives the host, which releases it
  LoaderHost mHost;
};

}  // namespace

void InstallLoaderGameHost() {
  // One static instance serves the whole run, so the pointer handed to InstallGameHost stays valid
  // across cycles.
  static LoaderGameHost sHost;
  InstallGameHost(&sHost);
}

}  // namespace Orvex
