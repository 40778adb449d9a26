#pragma once

#include <string>

namespace Orvex {

// The address a link of a page names, resolved against the page's own
// address: absolute addresses stay, "//host/..." takes the page's scheme,
// "/path" its origin, anything else its folder; "." and ".." segments of
// the path are resolved.
std::u16string ResolvePageAddress(const std::u16string& base, const std::u16string& link);

}  // namespace Orvex
