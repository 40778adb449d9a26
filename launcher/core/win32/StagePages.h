#pragma once

// The stage loop's web pages: showing one page of the main window by id,
// and the three hooks the loop sets on pages to find the game page.

#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"
#include "ui/web/win32/WebPage.h"

namespace Orvex {

// Shows the page with the id in the main window, hides every other page and
// focuses the shown one. Without such a page and with create set, makes one
// filling the main window's client area, navigates it to url (when not
// empty), gives it hook for document-complete and lists it under the id.
// Answers the page, or null.
WebPage* ShowPage(_long id, StringPtr url, WebPage::Hook hook, _bool create);

// Navigation complete: shows ordinary pages, notes the game page by its
// quiet address and ends the frame stage when it loads unseen.
void OnPageLoaded(WebPage& page);
// Navigation start: a page other than the game page hides.
void OnPageLeave(WebPage& page);
// Document complete: the main window's logo ends.
void ClearBlur(WebPage& page);
// All three, as start, complete and document-complete hooks.
void SetStageHooks(WebPage& page);

// Every page to the main window's client area.
void FitPagesToMainWindow();

// The innermost first child window of a page (where the game window goes,
// and what takes the focus).
HWND InnermostChild(HWND window);

}  // namespace Orvex
