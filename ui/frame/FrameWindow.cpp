/*
 * Ties a frame object to a native window and keeps its picture current. Create enters the frame in
 * the table in LauncherState, which the window procedure searches to get from a handle to its
 * frame, and Destroy takes it out. Render draws the background, buttons, labels and progress bars,
 * in that order, onto one surface. Plain windows copy from that surface, while layered ones push
 * it whole; a hidden layered window puts the push off until it is shown.
 */
#include "ui/frame/FrameWindow.h"

#include "engine/common/Kernel.h"
#include "engine/platform/win32/WideText.h"
#include "engine/script/IScriptManager.h"
#include "launcher/core/LauncherState.h"
#include "script/launcher/OrvexLauncherButton.h"
#include "ui/controls/SkinImage.h"
#include "ui/controls/WindowClass.h"

namespace Orvex {

FrameWindow::MessageHook FrameWindow::sMessageHook = nullptr;
FrameWindow::ClickHandler FrameWindow::sClickHandler = nullptr;
// Create refuses negative ids, so -1 matches no created frame.
_long FrameWindow::sShownFirst = -1;

namespace {

// Other kinds keep style 0, a plain overlapped window. WS_EX_LAYERED is not set here;
// UpdateLayered adds it at the first update.
void StyleOfKind(_long kind, DWORD& style, DWORD& exStyle) {
  style = 0;
  exStyle = 0;
  if (kind == FrameWindow::kLayered || kind == FrameWindow::kPopup) {
    style = WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX;
  } else if (kind == FrameWindow::kToolWindow) {
    style = WS_POPUP;
    exStyle = WS_EX_TOOLWINDOW;
  }
}

}  // namespace

FrameWindow::FrameWindow(_long id) : mId(id) {}

FrameWindow::~FrameWindow() { Destroy(); }

FrameWindow* FrameWindow::Find(_long id) {
  if (id < 0 || id >= _long(_FRAME_COUNT)) return nullptr;
  return LauncherState::Get().mFrames[id];
}

void FrameWindow::DestroyAll() {
  for (FrameWindow*& slot : LauncherState::Get().mFrames) {
    FrameWindow* frame = slot;
    // Emptied before the delete, so messages sent while the window is destroyed no longer find the
    // frame.
    slot = nullptr;
    delete frame;
  }
}

FrameWindow* FrameWindow::FindByWindow(HWND window) {
  if (window == nullptr) return nullptr;
  for (FrameWindow* frame : LauncherState::Get().mFrames) {
    if (frame != nullptr && frame->mHandle == window) return frame;
  }
  return nullptr;
}

_bool FrameWindow::Create(_long width, _long height, StringPtr title, _long x, _long y, _long kind) {
  // An id can be held by one frame at a time; a second Create on a live frame fails here too, as
  // Find returns the frame itself.
  if (mId < 0 || mId >= _long(_FRAME_COUNT) || Find(mId) != nullptr) return _false;
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  if (!RegisterLauncherWindowClass(ClassName(), &FrameWindow::WindowProcedure)) return _false;
  DWORD style = 0;
  DWORD exStyle = 0;
  StyleOfKind(kind, style, exStyle);
  mKind = kind;
  mWidth = width;
  mHeight = height;
  // The slot is taken first: the procedure finds the frame from the first
  // message on.
  LauncherState::Get().mFrames[mId] = this;
  // mHandle is set only when this call returns, so FindByWindow does not match messages sent
  // during creation and they get the default handling.
  mHandle = ::CreateWindowExW(exStyle, Wide(ClassName()), Wide(title.Str()), style, x, y, width, height, nullptr,
                              nullptr, instance, nullptr);
  if (mHandle == nullptr) {
    LauncherState::Get().mFrames[mId] = nullptr;
    return _false;
  }
  return _true;
}

// May run more than once: afterwards the lists are empty and the handle is null, so the destructor
// can follow an explicit call.
void FrameWindow::Destroy() {
  mBackground.reset();
  IScriptManager* scripts = gKernel != _null ? gKernel->GetScriptManager() : _null;
  for (FrameButton& button : mButtons) {
    if (button.mOwner != nullptr && scripts != _null) scripts->ReleaseObjectRef(button.mOwner);
  }
  mButtons.clear();
  // A frame whose Create was refused because its id was taken must not clear the other frame's
  // slot.
  if (FrameWindow::Find(mId) == this) LauncherState::Get().mFrames[mId] = nullptr;
  // Destroying a window destroys its children too, so the controls are released while their parent
  // still exists.
  mComboBoxes.clear();
  mLabels.clear();
  mCheckBoxes.clear();
  mHotkeyBoxes.clear();
  mProgressBars.clear();
  // The window may be gone already: the default handling of WM_CLOSE destroys it without passing
  // through here.
  if (mHandle != nullptr && ::IsWindow(mHandle)) ::DestroyWindow(mHandle);
  mHandle = nullptr;
}

// Takes no reference on the owner, yet Destroy releases one, so the caller must hand one over.
// Nothing is redrawn here.
void FrameWindow::AddButton(const RECT& rect, _long kind, OrvexLauncherButton* owner, StringPtr normal,
                            StringPtr hover, StringPtr pressed, _long cursor) {
  FrameButton button;
  button.mKind = kind;
  button.mOwner = owner;
  button.mRect = rect;
  button.mImageNormal = LoadPicture(normal);
  button.mImageHover = LoadPicture(hover);
  button.mImagePressed = LoadPicture(pressed);
  button.mCursor = cursor;
  mButtons.push_back(std::move(button));
}

SkinImage FrameWindow::LoadPicture(StringPtr image) const {
  // sShownFirst must hold the id before the pictures are loaded, or they only get the kSoon turn.
  return LoadSkinImage(image, mId == sShownFirst ? SkinImageTurn::kFirst : SkinImageTurn::kSoon);
}

_bool FrameWindow::SetBackground(StringPtr image) {
  SkinImage background = LoadPicture(image);
  // Asks without decoding a pending image. When there is none, the old background stays.
  if (!background.Present()) return _false;
  mBackground = std::move(background);
  Repaint();
  return _true;
}

void FrameWindow::PlacePage(HWND page) const {
  if (page == nullptr) return;
  _long x = mPageX;
  _long y = mPageY;
  // A popup is placed in screen coordinates: a page at (10, 40) in a frame at (200, 100) goes to
  // (210, 140). Otherwise the offsets are used as they are.
  if (mPagePopup != nullptr) {
    RECT frame;
    ::GetWindowRect(mHandle, &frame);
    x += frame.left;
    y += frame.top;
  }
  ::SetWindowPos(page, nullptr, x, y, mPageWidth, mPageHeight, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
}

void FrameWindow::DrawPicture(Gdiplus::Graphics& graphics) {
  RECT outer = {0, 0, mSurface.Width(), mSurface.Height()};
  // The background covers the whole picture and replaces it, holes
  // included; without one the picture starts transparent. One of the
  // window's own size, the usual case, is copied as it is; another is
  // stretched over the window, by GDI+ only when its pixels cannot be read.
  if (!mBackground) {
    mSurface.Clear();
  } else if (!mSurface.CopyWhole(*mBackground) && !mSurface.StretchWhole(*mBackground)) {
    graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
    graphics.DrawImage(mBackground.get(), Gdiplus::Rect(0, 0, outer.right, outer.bottom), 0, 0,
                       INT(mBackground->GetWidth()), INT(mBackground->GetHeight()), Gdiplus::UnitPixel);
    // Back to blending, so that transparent parts of the buttons show the background.
    graphics.SetCompositingMode(Gdiplus::CompositingModeSourceOver);
  }
  for (const FrameButton& button : mButtons) {
    Gdiplus::Bitmap* image = button.CurrentImage();
    if (image == nullptr) continue;
    graphics.DrawImage(image,
                       Gdiplus::Rect(button.mRect.left, button.mRect.top, button.mRect.right - button.mRect.left,
                                     button.mRect.bottom - button.mRect.top),
                       0, 0, INT(image->GetWidth()), INT(image->GetHeight()), Gdiplus::UnitPixel);
  }
  for (const LabelControl& label : mLabels) label.Draw(graphics);
  for (const ProgressBarControl& bar : mProgressBars) bar.Draw(graphics);
}

void FrameWindow::Render() {
  RECT outer;
  if (mHandle == nullptr || !::GetWindowRect(mHandle, &outer)) return;
  // The size comes from the live window, not from mWidth and mHeight. If the bitmap cannot be
  // made, Image() is null, which the callers test.
  if (!mSurface.Prepare(outer.right - outer.left, outer.bottom - outer.top)) return;
  Gdiplus::Graphics graphics(mSurface.Image());
  // With the half-pixel offset below, this picks the same source pixels as
  // FrameSurface::StretchWhole.
  graphics.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
  graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
  DrawPicture(graphics);
}

void FrameWindow::UpdateLayered() {
  if (mHandle == nullptr) return;
  const LONG_PTR exStyle = ::GetWindowLongPtrW(mHandle, GWL_EXSTYLE);
  if ((exStyle & WS_EX_LAYERED) == 0) ::SetWindowLongPtrW(mHandle, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
  // A hidden window shows nothing: the scripts build their windows hidden
  // and change them many times, so the picture is drawn and pushed once, as
  // the window comes up.
  if (!::IsWindowVisible(mHandle)) {
    mPushPending = _true;
    // The hidden window has changed, so a picture drawn ahead is out of date.
    mRenderedAhead = _false;
    return;
  }
  PushLayered();
}

void FrameWindow::PushPendingPicture() {
  // Showing a window can send both WM_SHOWWINDOW and WM_WINDOWPOSCHANGED; the first push clears
  // the flag and the second call does nothing.
  if (mPushPending && mKind == kLayered) PushLayered();
}

// Draws a hidden window's picture early but leaves the push pending, so that showing the window
// only has to push it.
void FrameWindow::RenderAhead() {
  if (!mPushPending || mKind != kLayered || mHandle == nullptr) return;
  Render();
  mRenderedAhead = mSurface.Image() != nullptr;
}

void FrameWindow::PushLayered() {
  mPushPending = _false;
  RECT outer;
  if (!::GetWindowRect(mHandle, &outer)) return;
  // A window resized since RenderAhead, say from 800 to 1024 wide, needs a new picture.
  const _bool current =
      mRenderedAhead && mSurface.Width() == outer.right - outer.left && mSurface.Height() == outer.bottom - outer.top;
  mRenderedAhead = _false;
  if (!current) Render();
  if (mSurface.Image() == nullptr) return;
  POINT destination = {outer.left, outer.top};
  SIZE size = {mSurface.Width(), mSurface.Height()};
  POINT source = {0, 0};
  // The constant alpha of 255 leaves transparency to each pixel's own alpha, which must be
  // premultiplied as the surface's is.
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  WindowDc screen(mHandle);
  ::UpdateLayeredWindow(mHandle, screen.Get(), &destination, &size, mSurface.Dc(), &source, 0, &blend, ULW_ALPHA);
}

void FrameWindow::PaintPlain(HDC dc) {
  Render();
  if (mSurface.Image() == nullptr) return;
  ::BitBlt(dc, 0, 0, mSurface.Width(), mSurface.Height(), mSurface.Dc(), 0, 0, SRCCOPY);
}

void FrameWindow::RedrawButton(const FrameButton& button) {
  // A layered window shows only what is pushed: its buttons change through
  // a whole update. A plain window gets the button's rectangle copied from
  // the new picture, so a hover image with holes leaves nothing behind.
  if (mKind == kLayered) {
    UpdateLayered();
    return;
  }
  if (mHandle == nullptr) return;
  Render();
  if (mSurface.Image() == nullptr) return;
  WindowDc dc(mHandle);
  ::BitBlt(dc.Get(), button.mRect.left, button.mRect.top, button.mRect.right - button.mRect.left,
           button.mRect.bottom - button.mRect.top, mSurface.Dc(), button.mRect.left, button.mRect.top, SRCCOPY);
}

void FrameWindow::RedrawProgressBar(const ProgressBarControl& bar) {
  // As for buttons: a layered window changes only by a whole update.
  if (mKind == kLayered) {
    UpdateLayered();
    return;
  }
  if (mHandle == nullptr) return;
  WindowDc dc(mHandle);
  Gdiplus::Graphics graphics(dc.Get());
  // Drawn straight to the window, leaving the surface as it was; the next Render draws the bar
  // there from the same fields.
  bar.Draw(graphics);
}

void FrameWindow::Repaint() {
  if (mHandle == nullptr) return;
  // A layered window is updated directly; a plain one is invalidated and UpdateWindow sends its
  // WM_PAINT before returning.
  if (mKind == kLayered) {
    UpdateLayered();
  } else {
    ::InvalidateRect(mHandle, nullptr, FALSE);
    ::UpdateWindow(mHandle);
  }
}

}  // namespace Orvex
