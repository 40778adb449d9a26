// Decoding the skin ahead: while the preload runs, loads give the same
// pixels as a plain decode, by any case of the name, each an image of its own;
// names the program does not carry still load as before, and after the stop
// loads decode again.

#include "ui/controls/SkinImagePreload.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui/controls/SkinImage.h"

using namespace Orvex;

namespace {

std::vector<_dword> PixelsOf(Gdiplus::Bitmap& image) {
  std::vector<_dword> pixels;
  Gdiplus::BitmapData data;
  Gdiplus::Rect all(0, 0, INT(image.GetWidth()), INT(image.GetHeight()));
  if (image.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data) != Gdiplus::Ok) return pixels;
  for (UINT y = 0; y < data.Height; ++y) {
    const _dword* row = reinterpret_cast<const _dword*>(static_cast<const BYTE*>(data.Scan0) + y * data.Stride);
    pixels.insert(pixels.end(), row, row + data.Width);
  }
  image.UnlockBits(&data);
  return pixels;
}

class SkinImagePreloadTest : public ::testing::Test {
 protected:
  ~SkinImagePreloadTest() override { StopSkinImagePreload(); }
  GdiPlusSession gdiPlus;
};

}  // namespace

TEST_F(SkinImagePreloadTest, LoadsGiveTheDecodedPixelsAsImagesOfTheirOwn) {
  const char16_t* names[] = {u"bg.png", u"close1.png", u"BUTTON_BOSS_UP.png", u"button_boss_up.PNG", u"blur.png"};
  std::vector<std::vector<_dword>> plain;
  for (const char16_t* name : names) {
    SkinImage image = DecodeSkinImage(name);
    ASSERT_TRUE(image) << std::u16string(name).size();
    plain.push_back(PixelsOf(*image));
  }

  StartSkinImagePreload();
  std::vector<SkinImage> loaded;
  for (size_t i = 0; i < std::size(names); ++i) {
    SkinImage image;
    ASSERT_TRUE(TakePreloadedSkinImage(names[i], image)) << i;
    ASSERT_TRUE(image) << i;
    EXPECT_EQ(PixelsOf(*image), plain[i]) << i;
    loaded.push_back(std::move(image));
  }
  // The same name twice: two images, and drawing on one leaves the other.
  SkinImage again = LoadSkinImage(u"blur.png");
  ASSERT_TRUE(again);
  EXPECT_NE(again.get(), loaded.back().get());
  {
    Gdiplus::Graphics graphics(again.get());
    Gdiplus::SolidBrush red(Gdiplus::Color(255, 255, 0, 0));
    graphics.FillRectangle(&red, 0, 0, INT(again->GetWidth()), INT(again->GetHeight()));
  }
  EXPECT_EQ(PixelsOf(*loaded.back()), plain.back());
  // A window's background is handed over whole: named again, it is decoded
  // again, into an image of its own with the same pixels.
  SkinImage background = LoadSkinImage(u"BG.PNG");
  ASSERT_TRUE(background);
  EXPECT_NE(background.get(), loaded.front().get());
  EXPECT_EQ(PixelsOf(*background), plain.front());
  EXPECT_EQ(PixelsOf(*loaded.front()), plain.front());

  // Names the program does not carry are not the preload's.
  SkinImage none;
  EXPECT_FALSE(TakePreloadedSkinImage(u"missing.png", none));
  EXPECT_FALSE(TakePreloadedSkinImage(u"", none));
  EXPECT_FALSE(LoadSkinImage(u"missing.png"));

  // Stopped, the preload answers nothing and loads decode as before.
  StopSkinImagePreload();
  EXPECT_FALSE(TakePreloadedSkinImage(u"bg.png", none));
  SkinImage after = LoadSkinImage(u"bg.png");
  ASSERT_TRUE(after);
  EXPECT_EQ(PixelsOf(*after), plain[0]);
}
