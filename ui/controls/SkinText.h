#pragma once

#include <windows.h>

#include "engine/common/StringPtr.h"
#include "ui/controls/GdiHandles.h"
#include "ui/controls/GdiPlus.h"

namespace Orvex {

// The face used when a control names none.
extern const _char* const kDefaultControlFont;

// A GDI font with only the height and the face set (at most 31 units of the
// face are used; an empty face gives kDefaultControlFont).
UniqueFont CreateSkinFont(StringPtr face, _long height);

// 0xRRGGBB as an opaque GDI+ colour and as a GDI colour.
inline Gdiplus::Color OpaqueColor(_dword rgb) {
  return Gdiplus::Color(255, BYTE(rgb >> 16), BYTE(rgb >> 8), BYTE(rgb));
}
inline COLORREF GdiColor(_dword rgb) { return RGB(BYTE(rgb >> 16), BYTE(rgb >> 8), BYTE(rgb)); }

// Text in a GDI font drawn through GDI+, so that it carries alpha on the
// 32-bit surfaces of layered windows (GDI text leaves alpha 0 behind).
// Alignment 0 near, 1 centre, 2 far; wrap breaks lines at words.
void DrawSkinText(Gdiplus::Graphics& graphics, StringPtr text, HFONT font, _dword color,
                  const Gdiplus::RectF& area, _long align, bool wrap);

// The outline bounds of a text in a font: width and height in whole pixels.
SIZE MeasureSkinText(StringPtr text, HFONT font);

}  // namespace Orvex
