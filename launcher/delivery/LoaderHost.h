#pragma once

// The loader host: loads the checked loader file into the launcher, creates
// the game in the game window, passes the page's parameters, updates and
// renders the game on every idle turn, forwards the window messages the
// launcher did not use, and paints the loading screen until the game's
// first frame. Everything runs on the UI thread.

#include <memory>

#include "engine/common/String.h"
#include "engine/common/Types.h"
#include "launcher/delivery/GameSurface.h"
#include "launcher/delivery/LoaderModule.h"
#include "launcher/delivery/LoaderParameters.h"
#include "launcher/delivery/LoaderSource.h"
#include "launcher/delivery/LoaderTrust.h"
#include "launcher/delivery/SignatureReader.h"

namespace Orvex {

class LoaderHost {
 public:
  // One animation frame lasts this long.
  static constexpr _dword kFrameMilliseconds = 83;
  static constexpr _dword kAnimationFrames = 24;
  // The message a window gets when it gains or loses the keyboard focus.
  static constexpr _dword kActivate = 6;

  LoaderHost(LoaderLibrary& library, SignatureReader& signatures, const LoaderTrust& trust);
  ~LoaderHost();
  LoaderHost(const LoaderHost&) = delete;
  LoaderHost& operator=(const LoaderHost&) = delete;

  LoaderSource& Source() { return mSource; }
  LoaderParameters& Parameters() { return mParameters; }
  const LoaderTrust& Trust() const { return mTrust; }

  // The game window was made: opens the loading screen and loads the
  // loader when its file is ready on disk (otherwise its download starts).
  // The surface is used until the next Release and must outlive it.
  void PrepareAndLoad(GameSurface& surface, _dword now);
  // Checks and loads the loader file, creates the game and passes the
  // parameters; false when no game runs afterwards (the loading screen
  // then shows why).
  _bool Load(_dword now);
  // One idle turn: a freshly downloaded loader is loaded; the game is
  // updated and rendered, or the loading screen painted.
  void Tick(_dword now);
  // A message the launcher did not use: true with the game's result when
  // the game consumed it. Nothing reaches the game before its first frame
  // or while it is blocked.
  _bool Forward(_dword message, _qword first, _qword second, _long& result);
  // Deletes the game and frees the loader module.
  void Unload();
  // Unload, then the loading screen, the downloads and every field go.
  // Safe to run more than once.
  void Release(_dword now);

  _bool IsLoaded() const { return mModule != nullptr; }
  _bool RenderStarted() const { return mRenderStarted; }
  // The picture the loading screen shows now.
  LoadingScreen Screen() const;

 private:
  void TrackFocus();
  void AdvanceAnimation(_dword elapsed);
  void DropModule();

  LoaderLibrary& mLibrary;
  SignatureReader& mSignatures;
  const LoaderTrust& mTrust;
  LoaderSource mSource;
  LoaderParameters mParameters;
  GameSurface* mSurface = nullptr;
  std::unique_ptr<LoaderModule> mModule;
  std::unique_ptr<CheckedFile> mHeld;  // the loader file, held while its module is loaded
  String mMarker;
  _dword mLastTick = 0;
  _long mFocusState = -1;
  _bool mRenderStarted = _false;
  _dword mFrameIndex = 0;
  _dword mFrameTime = 0;
  String mShownError;  // the error text the loading screen showed last
};

// The environment variable that names the loader file while a module is in
// use: "[OrvexLoader-%lx]" with the module handle in lower-case hex.
String LoaderMarkerName(_handle module);

}  // namespace Orvex
