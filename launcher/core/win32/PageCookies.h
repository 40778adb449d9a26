#pragma once

// The cookies the system's browser keeps for the host of an address, as the
// server-data request sends them.

#include "engine/common/String.h"

namespace Orvex {

// The cookie text for the address's host (HTTP-only cookies included), or
// "" when there is none or the browser's library is missing. Cookies set
// with the Secure flag only for an https address.
String PageCookies(const String& url);

}  // namespace Orvex
