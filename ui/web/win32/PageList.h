#pragma once

// The launcher's web pages by id (-1: the page of frame window 0), kept in
// the launcher state's page list, which owns them.

#include "engine/common/Types.h"

namespace Orvex {

class WebPage;

// The page with the id, or null.
WebPage* FindPage(_long id);
// Puts the page under the id; a page that had the id is destroyed.
void SetPage(_long id, WebPage* page);
// Destroys every page and empties the list.
void DestroyAllPages();

}  // namespace Orvex
