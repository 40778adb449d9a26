// Repainting a layered 800 x 600 frame window with its background and ten
// image buttons, against a single push of a plain bitmap of the same size
// to a layered window. Goal: ours within 3 times the reference (ratio at
// least 0.33). Windows only: it draws real windows.
#ifdef _WIN32

#include <benchmark/benchmark.h>
#include <windows.h>

#include <cstring>

#include "RatioTimer.h"
#include "launcher/core/LauncherState.h"
#include "ui/frame/FrameWindow.h"
#include "ui/frame/FrameSurface.h"

namespace {

using namespace Orvex;

const _long kWidth = 800;
const _long kHeight = 600;

// A layered window that takes a plain bitmap as it is.
class PlainLayeredWindow {
 public:
  PlainLayeredWindow() {
    mWindow = ::CreateWindowExW(WS_EX_LAYERED, L"STATIC", L"reference", WS_POPUP, 0, 0, kWidth, kHeight, nullptr,
                                nullptr, nullptr, nullptr);
    mSurface.Prepare(kWidth, kHeight);
  }
  ~PlainLayeredWindow() { ::DestroyWindow(mWindow); }

  void Push() {
    POINT destination = {0, 0};
    SIZE size = {kWidth, kHeight};
    POINT source = {0, 0};
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    HDC screen = ::GetDC(mWindow);
    ::UpdateLayeredWindow(mWindow, screen, &destination, &size, mSurface.Dc(), &source, 0, &blend, ULW_ALPHA);
    ::ReleaseDC(mWindow, screen);
  }

 private:
  HWND mWindow = nullptr;
  FrameSurface mSurface;
};

void BM_LayeredFrameRepaint800x600TenButtons_vsPlainPush(benchmark::State& state) {
  FrameWindow* frame = new FrameWindow(1);
  if (!frame->Create(kWidth, kHeight, u"bench", 0, 0, FrameWindow::kLayered) || !frame->SetBackground(u"frame_bg.png")) {
    delete frame;
    state.SkipWithError("no frame window (display and skin needed)");
    return;
  }
  for (_long i = 0; i < 10; ++i) {
    const RECT rect = {20 + (i % 5) * 150, 200 + (i / 5) * 100, 100 + (i % 5) * 150, 230 + (i / 5) * 100};
    frame->AddButton(rect, 2, nullptr, u"btn_normal.png", u"btn_hover.png", u"btn_pressed.png", 1);
  }
  ::ShowWindow(frame->Handle(), SW_SHOWNOACTIVATE);
  PlainLayeredWindow reference;
  RunAgainstReference(state, [&] { frame->UpdateLayered(); }, [&] { reference.Push(); });
  state.counters["goal_ratio_min"] = 1.0 / 3.0;
  delete frame;
}
BENCHMARK(BM_LayeredFrameRepaint800x600TenButtons_vsPlainPush)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

#endif
