#include "ui/web/win32/PageList.h"

#include "launcher/core/LauncherState.h"
#include "ui/web/win32/WebPage.h"

namespace Orvex {

WebPage* FindPage(_long id) {
  for (const PageEntry& entry : LauncherState::Get().mPages) {
    if (entry.mId == id) return entry.mPage;
  }
  return nullptr;
}

void SetPage(_long id, WebPage* page) {
  Array<PageEntry>& pages = LauncherState::Get().mPages;
  for (PageEntry& entry : pages) {
    if (entry.mId != id) continue;
    WebPage* old = entry.mPage;
    entry.mPage = page;
    if (old != page) delete old;
    return;
  }
  pages.Add(PageEntry{id, page});
}

void DestroyAllPages() {
  Array<PageEntry>& pages = LauncherState::Get().mPages;
  // The list is emptied first: a page's window may look itself up while it goes.
  Array<PageEntry> gone = pages;
  pages.Clear();
  for (PageEntry& entry : gone) delete entry.mPage;
}

}  // namespace Orvex
