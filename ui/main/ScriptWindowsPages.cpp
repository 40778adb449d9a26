// The page of a frame window, as addWebWindow makes it.

#include "ui/frame/FrameWindow.h"
#include "ui/main/ScriptWindows.h"
#include "ui/web/win32/PageList.h"
#include "ui/web/win32/WebPage.h"

namespace Orvex {

_bool ScriptWindows::AddWebWindow(const ScriptRect& rect, _dword mode, _bool showEarly, _dword win) {
  FrameWindow* frame = Frame(win);
  if (frame == nullptr) return _false;
  if (rect.mX != 0 || rect.mY != 0) {
    frame->mPageX = rect.mX;
    frame->mPageY = rect.mY;
  }
  if (rect.mWidth != 0 || rect.mHeight != 0) {
    frame->mPageWidth = rect.mWidth;
    frame->mPageHeight = rect.mHeight;
  }
  const _bool popup = mode == WebPage::kPopup;
  WebPage* page = WebPage::Create(popup ? WebPage::kPopup : WebPage::kChild, frame->Handle(), frame->mPageX,
                                  frame->mPageY, frame->mPageWidth, frame->mPageHeight);
  if (page == nullptr) return _false;
  page->mShowEarly = showEarly;
  for (_char letter : {u's', u'a', u'm', u'c'}) page->SetSiteSwitch(letter);
  frame->mPagePopup = popup ? page->Handle() : nullptr;
  // The frame follows its page again once the first load completed.
  frame->mFollowPage = _false;
  frame->PlacePage(page->Handle());
  SetPage(-1, page);
  return _true;
}

}  // namespace Orvex
