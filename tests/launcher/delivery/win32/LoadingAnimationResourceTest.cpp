// The loading animation as the launcher carries it: GDI+ (its flat
// interface) decodes resource IDR_LOADING of the built launcher from a
// stream over movable global memory, finds 24 frames in the time dimension,
// and the bright spot goes once round the ring of dots over them.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "engine/common/NamedByteBuffer.h"
#include "engine/platform/ProgramResource.h"
#include "engine/platform/win32/ComPtr.h"
#include "launcher/core/win32/ChildProcess.h"
#include "ui/controls/GdiPlus.h"
#include "ui/controls/ResourceStream.h"

using namespace Orvex;
using namespace Orvex::Testing;
using namespace Gdiplus::DllExports;

namespace {

// The time dimension of multi-frame images.
const GUID kFrameDimensionTime = {0x6aedbd6d, 0x3fb5, 0x418a, {0x83, 0xa6, 0x7f, 0x45, 0x22, 0x9d, 0xc8, 0x72}};

struct ModuleDeleter {
  void operator()(HMODULE module) const { ::FreeLibrary(module); }
};
using Module = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleDeleter>;

struct ImageDeleter {
  void operator()(Gdiplus::GpImage* image) const { GdipDisposeImage(image); }
};
using Image = std::unique_ptr<Gdiplus::GpImage, ImageDeleter>;

// The grey level (blue channel) of a pixel.
unsigned Grey(Gdiplus::GpImage* image, int x, int y) {
  Gdiplus::ARGB colour = 0;
  GdipBitmapGetPixel(static_cast<Gdiplus::GpBitmap*>(image), x, y, &colour);
  return colour & 0xFF;
}

}  // namespace

TEST(LoadingAnimationResource, GdiPlusDecodesTheLaunchersResourceAs24TimedFrames) {
  const std::wstring launcher = BuildPath(ORVEX_BINARY_DIR "/micro-client.exe");
  Module module(::LoadLibraryExW(launcher.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  ASSERT_TRUE(module);
  NamedByteBuffer bytes;
  ASSERT_TRUE(LoadProgramResource(module.get(), u"IDR_LOADING", bytes));
  ASSERT_GT(bytes.Size(), 6u);
  EXPECT_EQ(std::memcmp(bytes.Data(), "GIF89a", 6), 0);

  GdiPlusSession session;
  ASSERT_TRUE(session.IsOpen());
  ComPtr<IStream> stream = StreamOver(bytes);
  ASSERT_TRUE(stream);
  Gdiplus::GpBitmap* decoded = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromStream(stream.Get(), &decoded), Gdiplus::Ok);
  Image image(decoded);

  UINT width = 0;
  UINT height = 0;
  GdipGetImageWidth(image.get(), &width);
  GdipGetImageHeight(image.get(), &height);
  EXPECT_EQ(width, 64u);
  EXPECT_EQ(height, 64u);
  UINT frames = 0;
  ASSERT_EQ(GdipImageGetFrameCount(image.get(), &kFrameDimensionTime, &frames), Gdiplus::Ok);
  EXPECT_EQ(frames, 24u);

  // Twelve dots on a ring round the centre; in frame f the brightest is dot
  // f / 2, counted clockwise from the top, and the corner is near black.
  const double pi = std::acos(-1.0);
  for (UINT frame : {0u, 5u, 6u, 13u, 23u}) {
    ASSERT_EQ(GdipImageSelectActiveFrame(image.get(), &kFrameDimensionTime, frame), Gdiplus::Ok) << frame;
    int brightest = -1;
    unsigned level = 0;
    for (int dot = 0; dot < 12; ++dot) {
      const double angle = 2 * pi * dot / 12 - pi / 2;
      const unsigned grey = Grey(image.get(), int(31.5 + 22 * std::cos(angle)), int(31.5 + 22 * std::sin(angle)));
      if (grey > level) {
        level = grey;
        brightest = dot;
      }
    }
    EXPECT_EQ(brightest, int(frame / 2)) << "frame " << frame;
    EXPECT_GE(level, 0xE0u) << "frame " << frame;
    Gdiplus::ARGB corner = 0;
    GdipBitmapGetPixel(static_cast<Gdiplus::GpBitmap*>(image.get()), 0, 0, &corner);
    EXPECT_EQ(corner, 0xFF111111u) << "frame " << frame;
  }
}
