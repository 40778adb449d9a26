/*
 * Polls the launcher's page on idle turns of the message pump while mGameStage is 1. Found
 * parameters move the stage to 2 and end the pump; a frame timeout puts it back to 0. The wait's
 * start lives in LoopState because the page adapter and the result are built afresh on each turn.
 */
#include "launcher/core/win32/GameParameterIdle.h"

#include <windows.h>

#include "engine/common/Print.h"
#include "engine/platform/Clock.h"
#include "launcher/core/GameHost.h"
#include "launcher/core/LauncherState.h"
#include "launcher/core/LoopState.h"
#include "launcher/core/win32/ServerDataFlow.h"
#include "launcher/delivery/GameParameters.h"
#include "ui/web/win32/PageList.h"
#include "ui/web/win32/WebPage.h"

namespace Orvex {

namespace {

// Adapts a WebPage to the interface ReadGameParameters reads from. It only borrows the page, so it
// must not outlive it; here it lasts one idle turn.
class LauncherPage : public ParameterPage {
 public:
  explicit LauncherPage(WebPage& page) : mPage(page) {}
  String URL() const override { return mPage.CurrentURL(); }
  std::vector<PageParameter> Params() const override {
    std::vector<PageParameter> params;
    for (const PageParam& param : mPage.ReadPageParams(u"param")) {
      params.push_back(PageParameter{String(param.mName.c_str()), String(param.mValue.c_str())});
    }
    return params;
  }
  void Reload() override { mPage.Refresh(); }

 private:
  WebPage& mPage;
};

}  // namespace

_bool ReadGameParametersIdle(_dword) {
  LoopState& loop = LoopState::Get();
  // GameIdle calls this as well, on every idle turn of a running game, so any stage but 1 has to
  // return at once.
  if (loop.mGameStage != 1) return _true;
  WebPage* page = FindPage(-1);
  if (page == nullptr) return _true;
  const LauncherState& state = LauncherState::Get();
  LauncherPage source(*page);
  GameParameters found;
  switch (ReadGameParameters(source, Clock::Tick(), _dword(state.mAppTimeout), state.mFrameURLs,
                             loop.mParamWaitStart, found)) {
    case ParameterRead::kFrameTimeout:
      loop.mGameStage = 0;
      return _true;
    case ParameterRead::kFound:
      break;
    // Nothing decided yet: the stage stays 1 and the next idle turn reads the page again.
    default:
      return _true;
  }
  loop.mGameStage = 2;
  StartGameDownloads(source.URL());
  // The loader comes from the page unless the script named a file of its own.
  if (GameHost* host = InstalledGameHost()) host->PrepareGamePage(found);
  // RunGameStage moves this page into the main window, so it is recorded before the quit message
  // ends the current pump.
  loop.mGamePage = page;
  ::PostQuitMessage(0);
  return _true;
}

}  // namespace Orvex
