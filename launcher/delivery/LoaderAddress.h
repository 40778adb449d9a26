#pragma once

// The loader's download address: the host its "Host:" header names, the
// same address on an alternative host, and the launcher's version in its
// query.

#include "engine/common/String.h"

namespace Orvex {

// The authority's host as a "Host:" header names it: with the port when the
// address names one other than its scheme's default ("a.test:8080"); ""
// when the address has no host. Spaces and tabs around the address are
// ignored.
String LoaderHostHeader(const String& url);

// The address on another host: the authority's host is replaced by mirror,
// the port stays; a mirror that names a port ("10.0.0.2:81") replaces the
// port too. Unchanged when the address has no host or the mirror is empty.
String MirrorAddress(const String& url, const String& mirror);

// The address with "pv=10004" added to its query ("?" or "&", before any
// fragment).
String WithLoaderVersion(const String& url);

}  // namespace Orvex
