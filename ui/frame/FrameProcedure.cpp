// The window procedure of every frame window: hook first, then painting,
// button states and clicks, dragging by any point off the buttons, the
// cursor over buttons and the page popup that follows the frame.

#include "engine/platform/win32/InputChanges.h"
#include "ui/frame/FrameWindow.h"

namespace Orvex {

namespace {

// The cursor in the frame's window coordinates: all hit tests use it, not
// the message parameters.
POINT CursorInWindow(HWND window) {
  POINT point = {0, 0};
  ::GetCursorPos(&point);
  RECT outer = {0, 0, 0, 0};
  ::GetWindowRect(window, &outer);
  point.x -= outer.left;
  point.y -= outer.top;
  return point;
}

// Sets the state of every button under the point (others to outside) and
// redraws the ones that changed; answers whether the point is on a button.
bool TrackButtons(FrameWindow& frame, POINT point, _long inside, bool onlyInside) {
  bool onButton = false;
  for (FrameButton& button : frame.Buttons()) {
    const bool contains = button.Contains(point);
    onButton = onButton || contains;
    if (onlyInside && !contains) continue;
    const _long state = contains ? inside : FrameButton::kNormal;
    if (button.mState == state) continue;
    button.mState = state;
    frame.RedrawButton(button);
  }
  return onButton;
}

void Click(FrameWindow& frame, POINT point) {
  // The handler may destroy or hide frames: the clicked buttons are taken
  // first, then reported.
  struct Clicked {
    _long kind;
    OrvexLauncherButton* owner;
  };
  std::vector<Clicked> clicked;
  for (FrameButton& button : frame.Buttons()) {
    if (!button.Contains(point)) continue;
    const bool changed = button.mState != FrameButton::kHover;
    button.mState = FrameButton::kHover;
    if (changed) frame.RedrawButton(button);
    clicked.push_back({button.mKind, button.mOwner});
  }
  const HWND window = frame.Handle();
  for (const Clicked& c : clicked) {
    if (FrameWindow::sClickHandler == nullptr || FrameWindow::FindByWindow(window) != &frame) break;
    FrameWindow::sClickHandler(c.kind, c.owner, frame);
  }
}

}  // namespace

LRESULT CALLBACK FrameWindow::WindowProcedure(HWND window, UINT message, WPARAM first, LPARAM second) {
  InputChanges::Note(message);
  FrameWindow* frame = FindByWindow(window);
  if (frame == nullptr) return ::DefWindowProcW(window, message, first, second);
  const POINT point = CursorInWindow(window);
  if (sMessageHook != nullptr && sMessageHook(WindowMessage{window, _dword(message), first, second}, *frame)) return 0;

  switch (message) {
    case WM_CLOSE:
      ::PostQuitMessage(0);
      break;
    case WM_NCPAINT:
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      if (frame->mKind == kLayered) {
        // Validates the window; the picture is pushed, not painted.
        PaintScope paint(window);
        frame->UpdateLayered();
      } else {
        PaintScope paint(window);
        frame->PaintPlain(paint.Dc());
      }
      return 0;
    case WM_SHOWWINDOW:
      // Sent before the window shows: its first picture is there at once.
      if (first != FALSE) frame->PushPendingPicture();
      break;
    case WM_WINDOWPOSCHANGED:
      // Shown by a position change, which sends no WM_SHOWWINDOW.
      if ((reinterpret_cast<const WINDOWPOS*>(second)->flags & SWP_SHOWWINDOW) != 0) frame->PushPendingPicture();
      break;
    case WM_PRINTCLIENT:
      frame->PaintPlain(reinterpret_cast<HDC>(first));
      return 0;
    case WM_LBUTTONDOWN:
      TrackButtons(*frame, point, FrameButton::kPressed, true);
      break;
    case WM_LBUTTONUP:
      Click(*frame, point);
      if (FindByWindow(window) != frame) return 0;
      break;
    case WM_NCHITTEST:
      return TrackButtons(*frame, point, FrameButton::kHover, false) ? HTCLIENT : HTCAPTION;
    case WM_SETCURSOR:
      for (const FrameButton& button : frame->Buttons()) {
        if (!button.Contains(point)) continue;
        ::SetCursor(::LoadCursorW(nullptr, button.mCursor != 0 ? IDC_HAND : IDC_ARROW));
        return TRUE;
      }
      break;
    case WM_MOVE:
    case WM_MOUSEACTIVATE:
    case WM_ACTIVATE:
      if ((message != WM_ACTIVATE || LOWORD(first) != WA_INACTIVE) && frame->mPagePopup != nullptr &&
          frame->mFollowPage) {
        frame->PlacePage(frame->mPagePopup);
      }
      break;
    default:
      break;
  }
  return ::DefWindowProcW(window, message, first, second);
}

}  // namespace Orvex
