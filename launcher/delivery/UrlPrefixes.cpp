/*
 * Tests an address against a list of prefixes, skipping empty ones, which would otherwise match
 * any address.
 */
#include "launcher/delivery/UrlPrefixes.h"

namespace Orvex {

_bool StartsWithAny(const String& url, const Array<String>& prefixes) {
  for (const String& prefix : prefixes) {
    if (!prefix.IsEmpty() && url.StartsWith(prefix)) return _true;
  }
  return _false;
}

}  // namespace Orvex
