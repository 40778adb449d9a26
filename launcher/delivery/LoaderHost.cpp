#include "launcher/delivery/LoaderHost.h"

#include <cstdint>

#include "engine/common/Print.h"
#include "engine/common/StringFormatter.h"
#include "engine/platform/Environment.h"
#include "launcher/delivery/LoaderTrustCheck.h"

namespace Orvex {

// A module handle of 0x10000000 gives "[OrvexLoader-10000000]".
String LoaderMarkerName(_handle module) {
  return StringFormatter::Format(u"[OrvexLoader-%llx]",
                                 static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(module)));
}

LoaderHost::LoaderHost(LoaderLibrary& library, SignatureReader& signatures, const LoaderTrust& trust)
    : mLibrary(library), mSignatures(signatures), mTrust(trust) {
  mSource.SetSupport(trust.mSupport);
}

// This still calls the surface unless Release ran before, so the surface must be alive here.
LoaderHost::~LoaderHost() { Release(0); }

void LoaderHost::PrepareAndLoad(GameSurface& surface, _dword now) {
  mSurface = &surface;
  mLastTick = now;
  surface.OpenLoadingScreen();
  surface.StartLoadingTimer();
  if (mSource.Prepare(now)) Load(now);
}

_bool LoaderHost::Load(_dword now) {
  if (mModule != nullptr || mSurface == nullptr) return IsLoaded();
  const String& file = mSource.LoaderFile();
  // The file stays held from the check until the module is freed: what
  // runs is what was checked.
  std::unique_ptr<CheckedFile> held;
  const TrustDecision trust = CheckLoaderTrust(file, mTrust, mSignatures, held);
  if (!trust.mAccepted) {
    if (!trust.mHeld) {
      PrintTrace(u"[MC] Loader refused: %ls cannot be held against changes, error %u", file.Str(),
                 unsigned(trust.mHoldError));
    } else {
      PrintTrace(u"[MC] Loader refused: %ls, signed %d, signer %ls, digest %ls", file.Str(), trust.mSigned ? 1 : 0,
                 trust.mSigner.Str(), trust.mDigest.Str());
    }
    mSource.SetErrorText(trust.mErrorText);
    return _false;
  }
  std::unique_ptr<LoaderModule> module = mLibrary.Load(file);
  if (module == nullptr) {
    PrintTrace(u"[MC] Loader not loaded: %ls", file.Str());
    return _false;
  }
  const String marker = LoaderMarkerName(module->Handle());
  String holder;
  if (ReadEnvironment(marker, holder) && !holder.IsEmpty()) {
    // Another host in this process drives the module already.
    PrintTrace(u"[MC] Loader in use by %ls: %ls", holder.Str(), file.Str());
    return _false;
  }
  SetEnvironmentText(marker, file);
  mModule = std::move(module);
  mHeld = std::move(held);
  mMarker = marker;
  if (!mModule->HasRequiredExports()) {
    // Nothing was created: the module goes without its deletion call.
    PrintTrace(u"[MC] Loader lacks an export: %ls", file.Str());
    DropModule();
    return _false;
  }
  const _handle window = mSurface->Window();
  mLastTick = now;
  if (mModule->Create(window) == 0) {
    // The game does not exist: nothing more is called on it.
    PrintTrace(u"[MC] Loader did not create the game: %ls", file.Str());
    mSource.SetErrorText(RefusalText(u"Game did not start, contact", mTrust.mSupport));
    DropModule();
    return _false;
  }
  PrintTrace(u"[MC] Loader created the game: %ls", file.Str());
  for (const LoaderParameter& pair : mParameters.SetupPairs()) mModule->Setup(pair.mName, pair.mValue);
  mSource.StartRevocationCheck(mTrust.mRevocationURL);
  return _true;
}

void LoaderHost::Tick(_dword now) {
  if (mSurface == nullptr) return;
  if (mModule == nullptr && mSource.PollDownload(now)) Load(now);
  // Unsigned subtraction survives the clock's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms. After a load
  // in this same turn it gives 0.
  const _dword elapsed = now - mLastTick;
  mLastTick = now;
  if (mModule != nullptr && !mSource.Blocked()) {
    TrackFocus();
    // Only a nonzero result leads to rendering; until the first one the loading timer keeps
    // running.
    if (mModule->Update(mSurface->Window(), elapsed) != 0) {
      if (!mRenderStarted) {
        mSurface->StopLoadingTimer();
        mRenderStarted = _true;
        PrintTrace(u"[MC] First game frame");
      }
      mModule->Render(mSurface->Window());
    }
  }
  if (mModule != nullptr && mSource.PollRevocation(mTrust.mSupport)) {
    PrintTrace(u"[MC] Loader revoked: %ls", mSource.LoaderFile().Str());
    // Unloading also clears mRenderStarted, so this same turn goes on to paint the loading screen,
    // and the timer is needed again.
    Unload();
    mSurface->StartLoadingTimer();
  }
  if (mRenderStarted && !mSource.Blocked()) return;
  AdvanceAnimation(elapsed);
  const LoadingScreen screen = Screen();
  if (screen.mErrorText != mShownError) {
    mShownError = screen.mErrorText;
    if (!mShownError.IsEmpty()) PrintTrace(u"[MC] Loading screen shows: %ls", mShownError.Str());
  }
  mSurface->PaintLoadingScreen(screen);
}

// The state starts at -1, so the first reading on the game or elsewhere counts as a change. Focus
// on an ancestor keeps the last state, so a click on the title bar is no loss of focus.
void LoaderHost::TrackFocus() {
  _long ignored = 0;
  switch (mSurface->Focus()) {
    case GameFocus::kOnGame:
      if (mFocusState != 1) {
        mFocusState = 1;
        Forward(kActivate, 1, 0, ignored);
      }
      return;
    case GameFocus::kOnAncestor:
      return;
    case GameFocus::kElsewhere:
      if (mFocusState != 0) {
        mFocusState = 0;
        Forward(kActivate, 0, 0, ignored);
      }
      // The game in the background runs slower.
      mSurface->Rest(mSurface->IsMinimised() ? 100 : 10);
      return;
  }
}

void LoaderHost::AdvanceAnimation(_dword elapsed) {
  mFrameTime += elapsed;
  // A turn advances one frame at most and drops the surplus: 83 ms is not yet enough, while 84 ms
  // and 500 ms both move one frame.
  if (mFrameTime > kFrameMilliseconds) {
    mFrameIndex = (mFrameIndex + 1) % kAnimationFrames;
    mFrameTime = 0;
  }
}

LoadingScreen LoaderHost::Screen() const {
  LoadingScreen screen;
  screen.mFrame = mFrameIndex;
  screen.mProgress = mSource.DownloadProgress();
  // Without a module the text waits until the download is complete; a blocked source shows it
  // regardless of progress.
  if ((mModule == nullptr && screen.mProgress == 1.0f) || mSource.Blocked()) screen.mErrorText = mSource.ErrorText();
  return screen;
}

// The result is written only when the game was asked; a zero answer means it did not consume the
// message.
_bool LoaderHost::Forward(_dword message, _qword first, _qword second, _long& result) {
  if (!mRenderStarted || mModule == nullptr || mSource.Blocked() || mSurface == nullptr) return _false;
  result = mModule->Message(mSurface->Window(), message, first, second);
  return result != 0;
}

void LoaderHost::Unload() {
  if (mModule == nullptr) return;
  mModule->Delete(mSurface != nullptr ? mSurface->Window() : nullptr);
  DropModule();
}

void LoaderHost::DropModule() {
  if (mModule == nullptr) return;
  SetEnvironmentText(mMarker, u"");
  mMarker = u"";
  mModule.reset();
  mHeld.reset();
  mRenderStarted = _false;
}

void LoaderHost::Release(_dword now) {
  // Unloading comes first because the game's deletion needs the window from mSurface, which is
  // cleared below.
  Unload();
  if (mSurface != nullptr) mSurface->CloseLoadingScreen();
  mSource.Release();
  mParameters.Clear();
  mSurface = nullptr;
  mLastTick = now;
  mFocusState = -1;
  mRenderStarted = _false;
  mFrameIndex = 0;
  mFrameTime = 0;
  mShownError = u"";
}

}  // namespace Orvex
