// Frame windows as the script methods build and dress them.

#include "engine/common/NamedByteBuffer.h"
#include "engine/platform/ProgramResource.h"
#include "launcher/core/LauncherState.h"
#include "ui/controls/SkinImage.h"
#include "ui/frame/FrameWindow.h"
#include "ui/main/ScriptWindows.h"

namespace Orvex {

namespace {

// Turns position and size into edges: 10, 20 with 100 by 30 becomes 10, 20, 110, 50, where right
// and bottom lie just outside.
RECT WindowRect(const ScriptRect& rect) {
  return RECT{rect.mX, rect.mY, rect.mX + rect.mWidth, rect.mY + rect.mHeight};
}

}  // namespace

ScriptWindows& ScriptWindows::Get() {
  static ScriptWindows sWindows;
  return sWindows;
}

// The gate for all frame calls. An id outside the range is refused before the lookup, and so is a
// frame object without a window, so callers may use the handle without testing it. A slot that
// NewFrame kept after a failure therefore counts as no frame here.
FrameWindow* ScriptWindows::Frame(_dword win) {
  if (win >= _FRAME_COUNT) return nullptr;
  FrameWindow* frame = FrameWindow::Find(_long(win));
  return frame != nullptr && frame->Handle() != nullptr ? frame : nullptr;
}

_bool ScriptWindows::HasFrame(_dword win) { return Frame(win) != nullptr; }

// A frame whose window cannot be made keeps its slot, so the id stays taken
// and later calls for it change nothing.
_bool ScriptWindows::NewFrame(_dword id, StringPtr title, const ScriptRect& rect, _dword kind) {
  // The range test stands first because it guards the index into mFrames.
  if (id >= _FRAME_COUNT || LauncherState::Get().mFrames[id] != nullptr) return _false;
  FrameWindow* frame = new FrameWindow(_long(id));
  if (frame->Create(rect.mWidth, rect.mHeight, title, rect.mX, rect.mY, _long(kind))) return _true;
  LauncherState::Get().mFrames[id] = frame;
  return _false;
}

// Sets position and size together, so a caller that wants only a new size must pass the present
// position as well.
_bool ScriptWindows::ResizeFrame(const ScriptRect& rect, _dword win) {
  FrameWindow* frame = Frame(win);
  if (frame == nullptr) return _false;
  ::MoveWindow(frame->Handle(), rect.mX, rect.mY, rect.mWidth, rect.mHeight, TRUE);
  frame->Repaint();
  return _true;
}

_bool ScriptWindows::SetFrameBackground(StringPtr image, _dword win) {
  FrameWindow* frame = Frame(win);
  // The null test short-circuits, so a missing frame and a picture that SetBackground refuses both
  // answer false.
  return frame != nullptr && frame->SetBackground(image);
}

// The resource holds region data (header and rectangles). The window owns
// its region once it is set; the frame then paints as a plain popup.
_bool ScriptWindows::SetFrameRegion(StringPtr region, _dword win) {
  FrameWindow* frame = Frame(win);
  NamedByteBuffer bytes;
  // The size test comes before the data is read as RGNDATA: the header alone takes 32 bytes, so a
  // resource of 31 bytes is refused.
  if (frame == nullptr || !LoadProgramResource(_null, region, bytes) || bytes.Size() < sizeof(RGNDATAHEADER)) {
    return _false;
  }
  // The null transform leaves the rectangles unscaled. UniqueRegion deletes the shape on each
  // early return below.
  UniqueRegion shape(::ExtCreateRegion(nullptr, bytes.Size(), reinterpret_cast<const RGNDATA*>(bytes.Data())));
  if (!shape) return _false;
  HWND window = frame->Handle();
  const LONG_PTR exStyle = ::GetWindowLongPtrW(window, GWL_EXSTYLE);
  // Only the layered bit is cleared and the other extended styles are kept. A layered window may
  // get its picture from a supplied bitmap instead of WM_PAINT, which would not fit a frame that
  // paints as a plain popup.
  if (exStyle & WS_EX_LAYERED) ::SetWindowLongPtrW(window, GWL_EXSTYLE, exStyle & ~LONG_PTR(WS_EX_LAYERED));
  frame->SetKind(FrameWindow::kPopup);
  if (::SetWindowRgn(window, shape.Get(), TRUE) == 0) return _false;
  // On success the system owns the region and deletes it with the window, so the wrapper has to
  // let go. Releasing before the call succeeded would leak the region on failure.
  shape.Release();
  frame->Repaint();
  return _true;
}

_bool ScriptWindows::AddFrameButton(_long kind, const ScriptRect& rect, const ScriptImages& images, _dword cursor,
                                    OrvexLauncherButton* owner, _dword win) {
  FrameWindow* frame = Frame(win);
  if (frame == nullptr) return _false;
  // The owner pointer is handed to the frame as it is; nothing here takes it over or frees it.
  frame->AddButton(WindowRect(rect), kind, owner, images.mNormal, images.mHover, images.mPressed, _long(cursor));
  return _true;
}

_bool ScriptWindows::AddLabel(_dword id, const ScriptRect& rect, StringPtr text, const ScriptTextStyle& style,
                              _dword win) {
  FrameWindow* frame = Frame(win);
  if (frame == nullptr) return _false;
  // The label is a plain record in the frame's list, not a child window, and nothing here asks for
  // a repaint.
  LabelControl label;
  label.mId = _long(id);
  label.mRect = WindowRect(rect);
  label.mText = text.Str();
  label.mFont = style.mFont.Str();
  label.mColor = style.mColor;
  label.mSize = _long(style.mSize);
  label.mAlign = _long(style.mAlign);
  frame->Labels().push_back(std::move(label));
  return _true;
}

_bool ScriptWindows::AddProgressBar(_dword id, const ScriptRect& rect, const ScriptTextStyle& style, StringPtr filled,
                                    StringPtr empty, _dword win) {
  FrameWindow* frame = Frame(win);
  if (frame == nullptr) return _false;
  ProgressBarControl bar;
  bar.mId = _long(id);
  bar.mRect = WindowRect(rect);
  bar.mFont = style.mFont.Str();
  bar.mColor = style.mColor;
  bar.mSize = _long(style.mSize);
  bar.mAlign = _long(style.mAlign);
  // The frame loads both pictures itself. Their results are not tested, so the answer tells only
  // that the frame exists.
  bar.mFilledImage = frame->LoadPicture(filled);
  bar.mEmptyImage = frame->LoadPicture(empty);
  frame->ProgressBars().push_back(std::move(bar));
  return _true;
}

_bool ScriptWindows::AddCheckBox(_dword id, const ScriptRect& rect, _dword win) {
  FrameWindow* frame = Frame(win);
  if (frame == nullptr) return _false;
  // The control is created on the frame's handle, which Frame has already found to be non-null. It
  // starts from the launcher's current mBossKeyEnabled value.
  frame->CheckBoxes().push_back(
      CheckBoxControl::Create(frame->Handle(), _long(id), WindowRect(rect), LauncherState::Get().mBossKeyEnabled));
  return _true;
}

_bool ScriptWindows::AddListControl(_bool hotkey, _dword id, const ScriptRect& rect, const ScriptTextStyle& style,
                                    _dword background, _dword win) {
  FrameWindow* frame = Frame(win);
  if (frame == nullptr) return _false;
  // Both kinds share id, place, font and colours. Only the hotkey box also receives the current
  // mBossKey, read once at creation, so a later change of that state is not passed on from here.
  if (hotkey) {
    frame->HotkeyBoxes().push_back(HotkeyBoxControl::Create(frame->Handle(), _long(id), WindowRect(rect),
                                                            style.mFont, style.mColor, _long(style.mSize), background,
                                                            _dword(LauncherState::Get().mBossKey)));
  } else {
    frame->ComboBoxes().push_back(ComboBoxControl::Create(frame->Handle(), _long(id), WindowRect(rect), style.mFont,
                                                          style.mColor, _long(style.mSize), background));
  }
  return _true;
}

}  // namespace Orvex
