#pragma once

// The loader's address: a file on disk ("local:" and a path), or the
// download address with the host its "Host:" header names, the same
// address on an alternative host, and the launcher's version in its query.

#include "engine/common/String.h"
#include "engine/common/Types.h"

namespace Orvex {

// The path of a local source: "local:", in any case, then "//" or a
// backslash, then the path. After "local:\\\\" the path may begin after
// the second backslash or at it (a share's "\\\\", a root's "\\"): the
// reading that names an existing file wins, the shorter path when both or
// neither do. False for any other address.
_bool LocalLoaderPath(const String& source, String& path);

// The authority's host as a "Host:" header names it: with the port when the
// address names one other than its scheme's default ("a.test:8080"); ""
// when the address has no host or its host holds a control character (a
// line break would start another header). Spaces and tabs around the
// address are ignored.
String LoaderHostHeader(const String& url);

// The address on another host: the authority's host is replaced by mirror,
// the port stays; a mirror that names a port ("10.0.0.2:81") replaces the
// port too. Unchanged when the address has no host or the mirror is empty.
String MirrorAddress(const String& url, const String& mirror);

// The address with "pv=10004" added to its query ("?" or "&", before any
// fragment).
String WithLoaderVersion(const String& url);

}  // namespace Orvex
