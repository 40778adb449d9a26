/*
 * Moves a web page's window between a frame window and the main window. Each move checks both
 * handles, hides the page, changes its style and parent, then updates the page's mMode and mOwner
 * and the frame's mPagePopup. RestartPage reads these records to build a replacement, so they must
 * match the real window.
 */
#include "launcher/core/win32/PagePlacement.h"

#include <windows.h>

#include "ui/frame/FrameWindow.h"
#include "ui/main/MainWindow.h"
#include "ui/web/win32/WebPage.h"

namespace Orvex {

namespace {

void Restyle(HWND window, DWORD style, DWORD exStyle) {
  ::SetWindowLongPtrW(window, GWL_STYLE, LONG_PTR(style));
  ::SetWindowLongPtrW(window, GWL_EXSTYLE, LONG_PTR(exStyle));
}

}  // namespace

void AttachPageToFrame(WebPage& page, FrameWindow& frame) {
  HWND window = page.Handle();
  if (window == nullptr || frame.Handle() == nullptr) return;
  page.Hide(_false);
  page.mOwner = frame.Handle();
  if (frame.Kind() == FrameWindow::kLayered) {
    ::SetParent(window, nullptr);
    Restyle(window, WS_POPUP, WS_EX_TOOLWINDOW);
    // A popup's "parent" slot is its owner.
    ::SetWindowLongPtrW(window, GWLP_HWNDPARENT, LONG_PTR(frame.Handle()));
    page.mMode = WebPage::kPopup;
    frame.mPagePopup = window;
  } else {
    // The reverse of the popup's order: Windows wants WS_CHILD set before SetParent gives a
    // parent, and WS_POPUP set after the parent is taken away.
    Restyle(window, WS_CHILD, 0);
    ::SetParent(window, frame.Handle());
    page.mMode = WebPage::kChild;
    frame.mPagePopup = nullptr;
  }
  frame.PlacePage(window);
}

void MovePageIntoMainWindow(WebPage& page) {
  HWND window = page.Handle();
  HWND main = MainWindow::Get().Handle();
  if (window == nullptr || main == nullptr) return;
  page.Hide(_false);
  FrameWindow* launcher = FrameWindow::Find(0);
  if (launcher != nullptr && launcher->mPagePopup == window) launcher->mPagePopup = nullptr;
  Restyle(window, WS_CHILD, 0);
  ::SetParent(window, main);
  page.mMode = WebPage::kChild;
  page.mOwner = main;
  // A client rectangle starts at 0,0, so right and bottom are its size. SWP_FRAMECHANGED makes the
  // new styles take effect.
  RECT client;
  ::GetClientRect(main, &client);
  ::SetWindowPos(window, nullptr, 0, 0, client.right, client.bottom,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

}  // namespace Orvex
