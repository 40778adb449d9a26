#pragma once

// The request for the operator's server data: which server the game page is
// for (a parameter of its address), the address built from the script's
// template, and its signature.

#include "engine/common/String.h"

namespace Orvex {

// The word characters (letters, digits, "_") after the first "name=" of the
// address that is followed by at least one; else the same for altName; else
// "". Names are matched as they are, never as patterns.
String ParamValue(const String& url, const String& name, const String& altName);

// The server id of an address for the unsigned reply: the word characters
// after the first "name_", read as a decimal number less 1932; else the
// "altName=" value; else "".
String ServerId(const String& url, const String& name, const String& altName);

// The server-data address: the template with every "{name}" replaced by
// the page's value of the parameter (prefixed with "S" when the request is
// signed and the value does not start with it), and every "{sign}" by the
// MD5 (32 lower-case hexadecimal digits, in digest byte order) of the
// signature template's UTF-8 bytes, in which "{name}" was replaced the same
// way.
String ServerDataURL(const String& urlTemplate, const String& name, const String& altName, const String& pageURL,
                     const String& signTemplate);

// The host of an http(s) address: the authority without user, password and
// port; "" when there is none.
String UrlHost(const String& url);

}  // namespace Orvex
