#pragma once

#include "engine/common/StringPtr.h"

namespace Orvex {

// A modal error box with an OK button, owned by no window.
void ShowErrorBox(StringPtr caption, StringPtr text);

}  // namespace Orvex
