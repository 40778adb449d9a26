/*
 * Paints the loading screen: an animation frame in the middle, the percentage over it and an error
 * text below. Open starts the GDI+ session and then loads the animation and the fonts; Paint
 * leaves out whichever of them is missing. Each Paint composes the whole picture in memory and
 * draws it to the window in one step, so no half-drawn state shows. Close releases everything, and
 * Open may then run again.
 */
#include "ui/main/LoadingScreenPainter.h"

#include "engine/common/StringFormatter.h"
#include "ui/controls/GdiHandles.h"
#include "ui/controls/ResourceStream.h"

namespace Orvex {

namespace {

const Gdiplus::ARGB kBackground = 0xFF111111;
const Gdiplus::ARGB kText = 0xFFFFFFFF;
// Both sizes are in pixels, not points, as the fonts are made with UnitPixel.
const Gdiplus::REAL kSmallPixels = 10;
const Gdiplus::REAL kLargePixels = 13;
// The error text's box: below the animation, centred on it.
const INT kErrorWidth = 400;
const INT kErrorHeight = 60;
// Where the percentage goes when there is no animation.
const INT kBareWidth = 48;
const INT kBareHeight = 16;

// The time dimension of animated images.
const GUID kFrameDimensionTime = {0x6aedbd6d, 0x3fb5, 0x418a, {0x83, 0xa6, 0x7f, 0x45, 0x22, 0x9d, 0xc8, 0x72}};

void DrawCentred(Gdiplus::Graphics& graphics, StringPtr text, const Gdiplus::Font& font, const Gdiplus::Rect& box) {
  Gdiplus::StringFormat format;
  format.SetAlignment(Gdiplus::StringAlignmentCenter);
  format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
  Gdiplus::SolidBrush brush{Gdiplus::Color(kText)};
  const Gdiplus::RectF area(Gdiplus::REAL(box.X), Gdiplus::REAL(box.Y), Gdiplus::REAL(box.Width),
                            Gdiplus::REAL(box.Height));
  graphics.DrawString(reinterpret_cast<const WCHAR*>(text.Str()), -1, &font, area, &format, &brush);
}

}  // namespace

void LoadingScreenPainter::Open(_handle module) {
  // Until Close runs, a further Open does nothing, even when the session failed to open the first
  // time.
  if (mSession != nullptr) return;
  mSession.reset(new GdiPlusSession());
  if (!mSession->IsOpen()) return;
  // The stream is kept as a member because GDI+ may go on reading from it for as long as the image
  // lives.
  mStream = ResourceStream(module, u"IDR_LOADING");
  if (mStream) {
    mAnimation.reset(new Gdiplus::Image(mStream.Get()));
    if (mAnimation->GetLastStatus() != Gdiplus::Ok || mAnimation->GetWidth() == 0) {
      mAnimation.reset();
    } else {
      mFrames = mAnimation->GetFrameCount(&kFrameDimensionTime);
      // An image that reports no time frames counts as a single one, which DrawAnimation draws
      // without selecting a frame.
      if (mFrames == 0) mFrames = 1;
    }
  }
  // Arial, or the sans-serif faces a system without it has.
  for (const wchar_t* face : {L"Arial", L"Tahoma", L"Microsoft Sans Serif", L"Liberation Sans", L"DejaVu Sans"}) {
    mFamily.reset(new Gdiplus::FontFamily(face));
    if (mFamily->IsAvailable()) break;
    mFamily.reset();
  }
  // Without a family both fonts stay null, and Paint shows the animation without text.
  if (mFamily == nullptr) return;
  mSmallFont.reset(new Gdiplus::Font(mFamily.get(), kSmallPixels, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel));
  mLargeFont.reset(new Gdiplus::Font(mFamily.get(), kLargePixels, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel));
}

void LoadingScreenPainter::Close() {
  // Every GDI+ object goes before the session ends.
  mSmallFont.reset();
  mLargeFont.reset();
  mFamily.reset();
  mAnimation.reset();
  mStream.Reset();
  mFrames = 0;
  mSession.reset();
}

void LoadingScreenPainter::DrawAnimation(Gdiplus::Graphics& graphics, const Gdiplus::Rect& place, _dword frame) {
  if (mAnimation == nullptr) return;
  // The caller's counter may run past the end: with 12 frames, 25 selects frame 1.
  if (mFrames > 1) mAnimation->SelectActiveFrame(&kFrameDimensionTime, frame % mFrames);
  graphics.DrawImage(mAnimation.get(), place.X, place.Y, place.Width, place.Height);
}

void LoadingScreenPainter::Paint(HWND window, _dword frame, _float progress, StringPtr errorText) {
  if (mSession == nullptr || !mSession->IsOpen()) return;
  RECT client = {0, 0, 0, 0};
  // A minimized window has an empty client area, and no bitmap could be made for it.
  if (!::GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0) return;
  const INT width = client.right;
  const INT height = client.bottom;
  Gdiplus::Bitmap picture(width, height, PixelFormat32bppRGB);
  if (picture.GetLastStatus() != Gdiplus::Ok) return;
  {
    // The inner block ends this graphics object, and with it the drawing into the picture, before
    // the picture is drawn to the window.
    Gdiplus::Graphics graphics(&picture);
    graphics.Clear(Gdiplus::Color(kBackground));
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    // The animation sits in the middle of the window, unscaled.
    const INT animationWidth = mAnimation != nullptr ? INT(mAnimation->GetWidth()) : kBareWidth;
    const INT animationHeight = mAnimation != nullptr ? INT(mAnimation->GetHeight()) : kBareHeight;
    // In an 800 x 600 client area a 200 x 100 animation lands at (300, 250). The error box then
    // starts at x = 300 + 100 - 200 = 200 and y = 250 + 100 = 350.
    const Gdiplus::Rect place((width - animationWidth) / 2, (height - animationHeight) / 2, animationWidth,
                              animationHeight);
    DrawAnimation(graphics, place, frame);
    _char percent[16];
    // The progress is a fraction: 0.5 is shown as 50%.
    StringFormatter::FormatBuffer(percent, 16, u"%3.0f%%", double(progress) * 100.0);
    if (mSmallFont != nullptr) DrawCentred(graphics, percent, *mSmallFont, place);
    if (mLargeFont != nullptr && errorText.Str() != nullptr && errorText.Str()[0] != 0) {
      const Gdiplus::Rect box(place.X + place.Width / 2 - kErrorWidth / 2, place.Y + place.Height, kErrorWidth,
                              kErrorHeight);
      DrawCentred(graphics, errorText, *mLargeFont, box);
    }
  }
  WindowDc dc(window);
  if (dc.Get() == nullptr) return;
  Gdiplus::Graphics screen(dc.Get());
  screen.DrawImage(&picture, 0, 0, width, height);
}

}  // namespace Orvex
