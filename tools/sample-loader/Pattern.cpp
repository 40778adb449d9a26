/*
 * Paints one step of a moving picture straight onto a window's client area. The frame number and
 * the client size decide where everything goes, so no state is kept between calls. Fill recolours
 * the stock DC brush, which spares creating and freeing a brush for each band.
 */
#include "tools/sample-loader/Pattern.h"

namespace SampleLoader {

namespace {

constexpr int kBand = 32;
constexpr int kStep = 4;
constexpr int kSquare = 48;
const COLORREF kBands[] = {RGB(0x1f, 0x4e, 0x79), RGB(0x2e, 0x75, 0xb6), RGB(0x9d, 0xc3, 0xe6),
                           RGB(0xf4, 0xb1, 0x83)};

class WindowDC {
 public:
  explicit WindowDC(HWND window) : mWindow(window), mDC(::GetDC(window)) {}
  ~WindowDC() {
    if (mDC != nullptr) ::ReleaseDC(mWindow, mDC);
  }
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;
  HDC Get() const { return mDC; }

 private:
  HWND mWindow;
  HDC mDC;
};

void Fill(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
  const RECT rect = {left, top, right, bottom};
  ::SetDCBrushColor(dc, colour);
  ::FillRect(dc, &rect, static_cast<HBRUSH>(::GetStockObject(DC_BRUSH)));
}

}  // namespace

void PaintPattern(HWND window, unsigned frame) {
  RECT client;
  if (!::GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0) return;
  WindowDC dc(window);
  if (dc.Get() == nullptr) return;
  // Four bands of 32 pixels repeat every 128, so shift stays between 0 and 124: frame 33 gives 132
  // % 128 = 4.
  const int shift = int((frame * kStep) % (kBand * 4));
  // Starts a whole period left of the window so that no gap opens at the left edge: with shift 4
  // the first band begins at -124.
  for (int x = -kBand * 4 + shift, band = 0; x < client.right; x += kBand, band = (band + 1) % 4) {
    Fill(dc.Get(), x, 0, x + kBand, client.bottom, kBands[band]);
  }
  // At least 1, because the next line divides by it; in a window no wider than the square, left is
  // then 0.
  const int travel = client.right > kSquare ? client.right - kSquare : 1;
  const int left = int((frame * kStep) % unsigned(travel));
  const int top = (client.bottom - kSquare) / 2;
  Fill(dc.Get(), left, top, left + kSquare, top + kSquare, RGB(0xff, 0xff, 0xff));
}

}  // namespace SampleLoader
