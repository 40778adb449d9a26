#pragma once

// Test helper: when ORVEX_SCREENSHOT_DIR is set, a window test also saves
// the picture it checked as a PNG there (the README's screenshots).

#include <windows.h>
#include <gdiplus.h>

#include <cstdlib>
#include <string>

#include "engine/common/Types.h"

namespace Orvex::Testing {

template <typename Picture>
inline void SaveScreenshot(const Picture& picture, const char* name) {
  const char* folder = std::getenv("ORVEX_SCREENSHOT_DIR");
  if (folder == nullptr || picture.mWidth == 0) return;
  std::wstring path;
  for (const char* p = folder; *p != 0; ++p) path += static_cast<wchar_t>(*p);
  path += L"\\";
  for (const char* p = name; *p != 0; ++p) path += static_cast<wchar_t>(*p);
  Gdiplus::Bitmap bitmap(picture.mWidth, picture.mHeight, picture.mWidth * 4, PixelFormat32bppRGB,
                         reinterpret_cast<BYTE*>(const_cast<_dword*>(picture.mPixels.data())));
  // The PNG encoder.
  const CLSID png = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
  bitmap.Save(path.c_str(), &png, nullptr);
}

}  // namespace Orvex::Testing
