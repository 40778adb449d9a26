#include "ui/controls/SkinText.h"

#include <memory>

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

// The GDI+ twin of a GDI font, made from its wide description: GDI+'s
// constructor from a font handle reads it through the ANSI functions, which
// turn a face such as 黑体 into question marks outside a Chinese code page,
// and the text would come out in a fallback font (boxes for Chinese).
class SkinGdiPlusFont {
 public:
  SkinGdiPlusFont(HDC screen, HFONT font) {
    LOGFONTW description = {};
    if (::GetObjectW(font, sizeof(description), &description) != 0) {
      mFont.reset(new Gdiplus::Font(screen, &description));
    }
  }
  bool Ok() const { return mFont && mFont->GetLastStatus() == Gdiplus::Ok; }
  const Gdiplus::Font* Get() const { return mFont.get(); }

 private:
  std::unique_ptr<Gdiplus::Font> mFont;
};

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
  SkinGdiPlusFont gdiPlusFont(screen.Get(), font);
  if (!gdiPlusFont.Ok()) return;
  Gdiplus::StringFormat format;
  format.SetAlignment(Alignment(align));
  if (!wrap) format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
  Gdiplus::SolidBrush brush(OpaqueColor(color));
  graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
  graphics.DrawString(Wide(text.Str()), INT(text.Length()), gdiPlusFont.Get(), area, &format, &brush);
}

SIZE MeasureSkinText(StringPtr text, HFONT font) {
  SIZE size = {0, 0};
  if (text.IsEmpty() || font == nullptr) return size;
  UniqueMemoryDc screen(::CreateCompatibleDC(nullptr));
  Selection selected(screen.Get(), font);
  SkinGdiPlusFont gdiPlusFont(screen.Get(), font);
  if (!gdiPlusFont.Ok()) return size;
  Gdiplus::Graphics graphics(screen.Get());
  Gdiplus::RectF bounds;
  graphics.MeasureString(Wide(text.Str()), INT(text.Length()), gdiPlusFont.Get(), Gdiplus::PointF(0, 0), &bounds);
  size.cx = LONG(bounds.Width);
  size.cy = LONG(bounds.Height);
  return size;
}

}  // namespace Orvex
