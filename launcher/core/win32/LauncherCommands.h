#pragma once

// The launcher's command handler: what the main window's menus and
// title-bar buttons do, by command number.

#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

// Whether an address may be opened in the system's browser: only web
// addresses (http or https), whatever a page or server put in a menu.
_bool IsWebAddress(StringPtr url);

void OnLauncherCommand(_long id, StringPtr text, StringPtr address);

}  // namespace Orvex
