// Skin texts are measured and drawn in the font GDI chose for the control's
// face, also for a face whose name has no ANSI spelling (the skin's 黑体):
// the face reaches GDI+ as wide text, so the text is laid out as GDI lays it
// out, with its own glyphs, and not in a fallback font.

#include "ui/controls/SkinText.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Orvex;

namespace {

const _long kHeight = 24;

// The text's width as GDI lays it out in the font.
_long GdiWidth(const wchar_t* text, HFONT font) {
  UniqueMemoryDc screen(::CreateCompatibleDC(nullptr));
  Selection selected(screen.Get(), font);
  SIZE size = {0, 0};
  ::GetTextExtentPoint32W(screen.Get(), text, int(wcslen(text)), &size);
  return size.cx;
}

// The right end of the ink of a text drawn on a transparent 32-bit surface,
// as on the layered windows' surfaces (0 without ink).
_long InkRight(const _char* text, HFONT font) {
  const INT width = 400, height = 40;
  Gdiplus::Bitmap surface(width, height, PixelFormat32bppPARGB);
  {
    Gdiplus::Graphics graphics(&surface);
    graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
    DrawSkinText(graphics, text, font, 0xffffff, Gdiplus::RectF(0, 0, Gdiplus::REAL(width), Gdiplus::REAL(height)), 0,
                 false);
  }
  Gdiplus::BitmapData data;
  Gdiplus::Rect all(0, 0, width, height);
  if (surface.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data) != Gdiplus::Ok) return 0;
  _long right = 0;
  for (UINT y = 0; y < data.Height; ++y) {
    const _dword* row = reinterpret_cast<const _dword*>(static_cast<const BYTE*>(data.Scan0) + y * data.Stride);
    for (UINT x = 0; x < data.Width; ++x) {
      if ((row[x] >> 24) != 0 && _long(x) + 1 > right) right = _long(x) + 1;
    }
  }
  surface.UnlockBits(&data);
  return right;
}

class SkinTextTest : public ::testing::Test {
 protected:
  GdiPlusSession gdiPlus;
};

}  // namespace

TEST_F(SkinTextTest, TextIsLaidOutAsGdiLaysItOutInTheControlsFace) {
  const _char* faces[] = {kDefaultControlFont, u"Tahoma"};
  const struct {
    const _char* skin;
    const wchar_t* wide;
  } texts[] = {{u"欢迎登录!", L"欢迎登录!"}, {u"老板键", L"老板键"}, {u"Welcome", L"Welcome"}};
  for (const _char* face : faces) {
    UniqueFont font = CreateSkinFont(face, -kHeight);
    for (const auto& text : texts) {
      const _long gdi = GdiWidth(text.wide, font.Get());
      ASSERT_GT(gdi, 0);
      // GDI+ pads a measured line by a fraction of the em on each side.
      const SIZE measured = MeasureSkinText(text.skin, font.Get());
      EXPECT_GE(measured.cx, gdi - 1);
      EXPECT_LE(measured.cx, gdi + kHeight / 2);
      const _long ink = InkRight(text.skin, font.Get());
      EXPECT_GE(ink, gdi * 3 / 4);
      EXPECT_LE(ink, gdi + kHeight / 2);
    }
  }
}

TEST_F(SkinTextTest, AnEmptyTextOrNoFontMeasuresAndDrawsNothing) {
  UniqueFont font = CreateSkinFont(u"", -12);
  EXPECT_EQ(MeasureSkinText(u"", font.Get()).cx, 0);
  EXPECT_EQ(MeasureSkinText(u"abc", nullptr).cx, 0);
  EXPECT_EQ(InkRight(u"", font.Get()), 0);
  EXPECT_EQ(InkRight(u"abc", nullptr), 0);
}
