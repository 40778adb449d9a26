/*
 * Manages at most one free-standing web page window, from opening through hiding with the launcher
 * to deletion. The functions here reach it through Live, which drops a record whose window is
 * gone, so a page it returns has a window. OpenIMWindow reuses that window when there is one, and
 * otherwise creates, dresses and navigates a new page. Hiding and showing with the launcher work
 * as a pair over sShownBeforeHiding.
 */
#include "launcher/core/win32/IMWindow.h"

#include <memory>

#include "engine/common/Print.h"
#include "engine/platform/win32/WideText.h"
#include "launcher/core/LauncherMessages.h"
#include "launcher/core/LauncherState.h"
#include "ui/controls/SkinImage.h"
#include "ui/main/MainWindow.h"
#include "ui/web/win32/WebPage.h"

namespace Orvex {

namespace {

// Inside the main window's right edge by this much when below the item.
const _long kRightInset = 6;
// Without the item: this far from the screen's right edge and top.
const _long kScreenRight = 30;
const _long kScreenTop = 60;

std::unique_ptr<WebPage> sIMWindow;
// Set when the window is hidden with the launcher and used up by the next showing, so a window
// that was already hidden stays hidden.
_bool sShownBeforeHiding = _false;

// A window its close button destroyed leaves an empty record behind.
WebPage* Live() {
  if (sIMWindow != nullptr && sIMWindow->Handle() == nullptr) sIMWindow.reset();
  return sIMWindow.get();
}

POINT Place(const IMWindowSettings& im) {
  // The script's position wins unless both coordinates are 0, which asks for automatic placement.
  if (im.mX != 0 || im.mY != 0) return POINT{im.mX, im.mY};
  MainWindow& main = MainWindow::Get();
  RECT item;
  // An item not laid out yet has no place on screen.
  if (main.Handle() != nullptr && main.TitleBarItemScreenRect(_IM_MENU_ID, item) && !::IsRectEmpty(&item)) {
    RECT outer;
    ::GetWindowRect(main.Handle(), &outer);
    _long x = item.left;
    // With the main window's right edge at 1000 and a width of 300, an item at 800 would put the
    // right side at 1100, past the limit of 994, so x becomes 694.
    if (x + im.mWidth > outer.right - kRightInset) x = outer.right - kRightInset - im.mWidth;
    return POINT{x, item.bottom};
  }
  // On a screen 1920 wide, a window 300 wide lands at (1590, 60).
  return POINT{::GetSystemMetrics(SM_CXSCREEN) - im.mWidth - kScreenRight, kScreenTop};
}

}  // namespace

WebPage* IMWindow() { return Live(); }

void DeleteIMWindow() {
  sIMWindow.reset();
  sShownBeforeHiding = _false;
}

void DressAsIMWindow(WebPage& page) {
  const IMWindowSettings& im = LauncherState::Get().mIMWindow;
  page.mBorderColor = im.mBorderColor;
  page.mTitleColor = im.mTitleColor;
  // An empty font setting keeps the one the page already has.
  if (!im.mTitleFont.IsEmpty()) page.mTitleFont = im.mTitleFont;
  page.mTitleSuffix = im.mTitleSuffix;
  page.mTitleImage = LoadSkinImage(im.mTitleBackground);
  page.mCloseImage = LoadSkinImage(im.mCloseNormal);
  page.mCloseHoverImage = LoadSkinImage(im.mCloseHover);
  page.mCloseTop = im.mCloseTop;
  page.mCloseRight = im.mCloseRight;
  for (_char letter : {u'm', u's', u'c'}) page.SetSiteSwitch(letter);
  // The frame is measured again with the title image in place.
  ::SetWindowPos(page.Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void OpenIMWindow(StringPtr url, StringPtr title, _bool recreate) {
  // Deleting first makes Live find nothing below, so a new page is created; with an empty url no
  // window is left at all.
  if (recreate) DeleteIMWindow();
  const IMWindowSettings& im = LauncherState::Get().mIMWindow;
  const POINT at = Place(im);
  HWND main = MainWindow::Get().Handle();
  if (WebPage* page = Live()) {
    HWND window = page->Handle();
    // Opening acts as a toggle: a window already visible and not minimised is hidden.
    if (::IsWindowVisible(window) && !::IsIconic(window)) {
      page->Hide(_false);
      return;
    }
    MainWindow::Get().FlashItem(0);
    ::SetWindowPos(window, nullptr, at.x, at.y, im.mWidth, im.mHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    page->mWanted = _true;
    ::ShowWindow(window, SW_SHOW);
    ::ShowWindow(window, SW_RESTORE);
    ::SetForegroundWindow(window);
    // The reused window keeps its page: url and title are not applied, and only recreate leads to
    // another address.
    return;
  }
  // Tested only after the reuse path, so an empty url can still bring back an existing window.
  if (url.IsEmpty()) return;
  PrintTrace(u"[MC] Open IM window: %ls, %ls, xy(%d, %d), wh(%d, %d)", url.Str(), title.Str(), at.x, at.y,
             im.mWidth, im.mHeight);
  WebPage* page = WebPage::Create(WebPage::kFree, main, at.x, at.y, im.mWidth, im.mHeight);
  if (page == nullptr) return;
  // From here sIMWindow owns the page, and resetting it deletes the page.
  sIMWindow.reset(page);
  page->mHideOnClose = _true;
  DressAsIMWindow(*page);
  ::SetWindowTextW(page->Handle(), Wide(title.Str()));
  page->Navigate(url);
  if (main != nullptr) ::SetFocus(main);
}

void HideIMWindowWithLauncher() {
  WebPage* page = Live();
  if (page == nullptr) return;
  // Read before the window is hidden, as it would report invisible afterwards. A second hide with
  // no showing in between records false, and the window then stays hidden.
  sShownBeforeHiding = ::IsWindowVisible(page->Handle()) != FALSE;
  ::ShowWindow(page->Handle(), SW_HIDE);
}

void ShowIMWindowWithLauncher() {
  WebPage* page = Live();
  if (page == nullptr || !sShownBeforeHiding) return;
  // One hide allows one showing; SW_SHOWNA below shows the window without activating it.
  sShownBeforeHiding = _false;
  ::ShowWindow(page->Handle(), SW_SHOWNA);
}

}  // namespace Orvex
