#include "launcher/core/win32/VideoWindow.h"

#include <memory>

#include "engine/platform/win32/WideText.h"
#include "launcher/core/win32/IMWindow.h"
#include "ui/main/MainWindow.h"
#include "ui/web/win32/WebPage.h"

namespace Orvex {

namespace {

std::unique_ptr<WebPage> sVideoWindow;

// A window its close button destroyed leaves an empty record behind.
WebPage* Live() {
  if (sVideoWindow != nullptr && sVideoWindow->Handle() == nullptr) sVideoWindow.reset();
  return sVideoWindow.get();
}

void SetTopmost(WebPage& page, _bool on) {
  page.mTopmost = on;
  ::SetWindowPos(page.Handle(), on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Hidden with the launcher by its boss key: the window shows when the
// launcher does.
_bool HeldBack() {
  HWND main = MainWindow::Get().Handle();
  return WebPage::HeldBack() && (main == nullptr || !::IsWindowVisible(main));
}

}  // namespace

WebPage* VideoWindow() { return Live(); }

void DeleteVideoWindow() { sVideoWindow.reset(); }

_bool OpenVideoWindow(_long x, _long y, _long width, _long height, StringPtr title, StringPtr url) {
  if (url.IsEmpty()) return _false;
  if (WebPage* page = Live()) {
    if (HeldBack()) return _true;
    ::ShowWindow(page->Handle(), SW_SHOW);
    ::ShowWindow(page->Handle(), SW_RESTORE);
    ::SetForegroundWindow(page->Handle());
    return _true;
  }
  HWND main = MainWindow::Get().Handle();
  WebPage* page = WebPage::Create(WebPage::kInsideOwner, main, x, y, width, height);
  if (page == nullptr) return _false;
  sVideoWindow.reset(page);
  DressAsIMWindow(*page);
  ::SetWindowTextW(page->Handle(), Wide(title.Str()));
  page->Navigate(url);
  SetTopmost(*page, _true);
  page->mWanted = _true;
  if (HeldBack()) return _true;
  ::ShowWindow(page->Handle(), SW_SHOWNA);
  if (main != nullptr) ::SetFocus(main);
  return _true;
}

void ShowVideoWindowWithLauncher() {
  WebPage* page = Live();
  if (page != nullptr && page->mWanted && !::IsWindowVisible(page->Handle())) ::ShowWindow(page->Handle(), SW_SHOWNA);
}

void VideoFollowsMainWindow(const WindowMessage& message) {
  WebPage* page = Live();
  if (page == nullptr) return;
  if (message.mMessage == WM_WINDOWPOSCHANGED) {
    page->PlaceOverOwner();
  } else if (message.mMessage == WM_ACTIVATE) {
    // Handing the activation to the video window itself keeps it on top.
    const _bool active = LOWORD(message.mFirst) != WA_INACTIVE;
    // For WM_ACTIVATE the second parameter is the other window in the change. If the main window
    // loses the activation to the video window, the handles match and topmost stays. If it goes to
    // another program, the handle is null or different and topmost is dropped.
    if (active || reinterpret_cast<HWND>(message.mSecond) != page->Handle()) SetTopmost(*page, active);
  }
}

}  // namespace Orvex
