#pragma once

#include "engine/common/Types.h"

namespace Orvex {

// Checks on UTF-8 URLs, made by libcurl's own URL parser so that they agree
// with where libcurl connects.

// True for an http or https URL.
_bool IsWebAddress(const _chara* url);

// True when a cookie given for `origin` may be sent to `destination`: the
// same host (without regard to case), and not from https down to http.
_bool CookieMayGo(const _chara* origin, const _chara* destination);

// True when `from` is an https URL and `to` is not one: a redirect that
// would step down to plain http.
_bool LeavesHttps(const _chara* from, const _chara* to);

}  // namespace Orvex
