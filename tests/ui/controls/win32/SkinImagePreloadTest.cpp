// Decoding the skin ahead: while the preload runs, loads give the same
// pixels as a plain decode, by any case of the name, each an image of its own;
// a loaded image stays pending until first drawn or measured; names the
// program does not carry still load as before, and after the stop loads
// decode again.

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
    DecodedImage image = DecodeSkinImage(name);
    ASSERT_TRUE(image) << std::u16string(name).size();
    plain.push_back(PixelsOf(*image));
  }

  StartSkinImagePreload();
  std::vector<DecodedImage> loaded;
  for (size_t i = 0; i < std::size(names); ++i) {
    DecodedImage image;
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
  DecodedImage none;
  EXPECT_FALSE(TakePreloadedSkinImage(u"missing.png", none));
  EXPECT_FALSE(TakePreloadedSkinImage(u"", none));
  EXPECT_FALSE(WantPreloadedSkinImage(u"missing.png", SkinImageTurn::kSoon));
  SkinImage missing = LoadSkinImage(u"missing.png");
  EXPECT_FALSE(missing.IsPending());
  EXPECT_FALSE(missing.Present());
  EXPECT_FALSE(missing);

  // Stopped, the preload answers nothing and loads decode as before.
  StopSkinImagePreload();
  EXPECT_FALSE(TakePreloadedSkinImage(u"bg.png", none));
  SkinImage after = LoadSkinImage(u"bg.png");
  EXPECT_FALSE(after.IsPending());
  ASSERT_TRUE(after);
  EXPECT_EQ(PixelsOf(*after), plain[0]);
}

TEST_F(SkinImagePreloadTest, NamedImagesWaitForTheirFirstUseAndSurviveTheStop) {
  const char16_t* names[] = {u"close2.png", u"MIN1.PNG", u"plugin1_bg.png"};
  std::vector<std::vector<_dword>> plain;
  for (const char16_t* name : names) {
    DecodedImage image = DecodeSkinImage(name);
    ASSERT_TRUE(image);
    plain.push_back(PixelsOf(*image));
  }

  StartSkinImagePreload();
  std::vector<SkinImage> images;
  images.push_back(LoadSkinImage(names[0]));
  images.push_back(LoadSkinImage(names[1]));
  // A picture for later is known just the same.
  images.push_back(LoadLaterSkinImage(names[2]));
  for (size_t i = 0; i < images.size(); ++i) {
    // Known, so present, and not decoded until used.
    EXPECT_TRUE(images[i].IsPending()) << i;
    EXPECT_TRUE(images[i].Present()) << i;
  }
  // Moving a pending image moves the name along.
  SkinImage moved = std::move(images[1]);
  EXPECT_TRUE(moved.IsPending());
  EXPECT_FALSE(images[1].Present());
  EXPECT_FALSE(images[1]);
  images[1] = std::move(moved);

  // First use: measured, then drawn from.
  EXPECT_EQ(ImageWidth(images[0]), _long(images[0]->GetWidth()));
  EXPECT_FALSE(images[0].IsPending());
  EXPECT_EQ(PixelsOf(*images[0]), plain[0]);

  // Named twice, decoded once: two images of their own with its pixels.
  SkinImage first = LoadSkinImage(u"blur.png");
  SkinImage second = LoadSkinImage(u"BLUR.PNG");
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(PixelsOf(*first), PixelsOf(*second));

  // One still pending when the preload stops decodes by itself.
  StopSkinImagePreload();
  for (size_t i = 1; i < images.size(); ++i) {
    ASSERT_TRUE(images[i]) << i;
    EXPECT_FALSE(images[i].IsPending()) << i;
    EXPECT_EQ(PixelsOf(*images[i]), plain[i]) << i;
  }
}
