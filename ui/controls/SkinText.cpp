#include "ui/controls/SkinText.h"

#include "engine/common/String.h"
#include "engine/platform/win32/WideText.h"

namespace Orvex {

const _char* const kDefaultControlFont = u"黑体";

namespace {

const _dword kMaxFaceUnits = 31;

Gdiplus::StringAlignment Alignment(_long align) {
  if (align == 1) return Gdiplus::StringAlignmentCenter;
  if (align == 2) return Gdiplus::StringAlignmentFar;
  return Gdiplus::StringAlignmentNear;
}

}  // namespace

UniqueFont CreateSkinFont(StringPtr face, _long height) {
  LOGFONTW description = {};
  description.lfHeight = height;
  const _char* name = face.IsEmpty() ? kDefaultControlFont : face.Str();
  for (_dword i = 0; i < kMaxFaceUnits && name[i] != 0; ++i) description.lfFaceName[i] = wchar_t(name[i]);
  return UniqueFont(::CreateFontIndirectW(&description));
}

void DrawSkinText(Gdiplus::Graphics& graphics, StringPtr text, HFONT font, _dword color,
                  const Gdiplus::RectF& area, _long align, bool wrap) {
  if (text.IsEmpty() || font == nullptr) return;
  UniqueMemoryDc screen(::CreateCompatibleDC(nullptr));
  Selection selected(screen.Get(), font);
  Gdiplus::Font gdiPlusFont(screen.Get(), font);
  if (gdiPlusFont.GetLastStatus() != Gdiplus::Ok) return;
  Gdiplus::StringFormat format;
  format.SetAlignment(Alignment(align));
  if (!wrap) format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
  Gdiplus::SolidBrush brush(OpaqueColor(color));
  graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
  graphics.DrawString(Wide(text.Str()), INT(text.Length()), &gdiPlusFont, area, &format, &brush);
}

SIZE MeasureSkinText(StringPtr text, HFONT font) {
  SIZE size = {0, 0};
  if (text.IsEmpty() || font == nullptr) return size;
  UniqueMemoryDc screen(::CreateCompatibleDC(nullptr));
  Selection selected(screen.Get(), font);
  Gdiplus::Font gdiPlusFont(screen.Get(), font);
  Gdiplus::Graphics graphics(screen.Get());
  Gdiplus::RectF bounds;
  graphics.MeasureString(Wide(text.Str()), INT(text.Length()), &gdiPlusFont, Gdiplus::PointF(0, 0), &bounds);
  size.cx = LONG(bounds.Width);
  size.cy = LONG(bounds.Height);
  return size;
}

}  // namespace Orvex
