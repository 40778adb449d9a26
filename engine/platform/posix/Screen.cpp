#include "engine/platform/Screen.h"

namespace Orvex {

// The native build has no screen.
_long ScreenWidth() { return 0; }
_long ScreenHeight() { return 0; }

}  // namespace Orvex
