#pragma once

// The game window's loading screen until the game's first frame: a near
// black field, the loading animation in the middle, the download
// percentage on it and, when there is one, an error text below it. Painted
// off-screen and copied to the window in one piece.

#include <windows.h>

#include <memory>

#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"
#include "engine/platform/win32/ComPtr.h"
#include "ui/controls/GdiPlus.h"

namespace Orvex {

class LoadingScreenPainter {
 public:
  LoadingScreenPainter() = default;
  ~LoadingScreenPainter() { Close(); }
  LoadingScreenPainter(const LoadingScreenPainter&) = delete;
  LoadingScreenPainter& operator=(const LoadingScreenPainter&) = delete;

  // Starts GDI+, decodes the animation (resource "IDR_LOADING" of module,
  // null: the program) and makes the fonts. Without the resource the screen
  // shows no animation; without a sans-serif face, no text.
  void Open(_handle module);
  // Frees the animation and the fonts and ends this GDI+ session; harmless
  // when nothing is open.
  void Close();
  _bool IsOpen() const { return mSession != nullptr; }

  // The animation's frames in time (0 without an animation).
  _dword Frames() const { return mFrames; }
  // One picture: frame of the animation, progress (1.0 complete) as a
  // percentage, and the error text ("" for none).
  void Paint(HWND window, _dword frame, _float progress, StringPtr errorText);

 private:
  void DrawAnimation(Gdiplus::Graphics& graphics, const Gdiplus::Rect& place, _dword frame);

  std::unique_ptr<GdiPlusSession> mSession;
  ComPtr<IStream> mStream;  // the animation decodes its frames from it
  std::unique_ptr<Gdiplus::Image> mAnimation;
  std::unique_ptr<Gdiplus::FontFamily> mFamily;
  std::unique_ptr<Gdiplus::Font> mSmallFont;
  std::unique_ptr<Gdiplus::Font> mLargeFont;
  _dword mFrames = 0;
};

}  // namespace Orvex
