#pragma once

#include "engine/common/String.h"

namespace Orvex {

// The operating system's profile folder of the current user ("" when it
// cannot be read); natively the home directory.
String UserProfileFolder();

}  // namespace Orvex
