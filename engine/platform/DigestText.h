#pragma once

#include "engine/common/String.h"
#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"
#include "engine/platform/Md5.h"

namespace Orvex {

// Digest text: 32 lower-case hexadecimal digits, "%.8x%.8x%.8x%.8x" of the
// words D, C, B, A, i.e. the RFC 1321 digest bytes in reverse order. The
// empty input's digest reads 7e42f8ec980980e904b2008fd98c1dd4.
constexpr _dword kDigestTextLength = 32;

String DigestToText(const Digest& digest);
// The same into a caller's buffer: the 32 digits and a terminating NUL.
void DigestToText(const Digest& digest, _char (&text)[kDigestTextLength + 1]);

// Cuts the text from its end into groups of 8 units: the last group gives A,
// the one before B, then C, and whatever precedes those (at most 8 units) D;
// a missing group gives 0. Each group converts like the C runtime's unsigned
// base-16 conversion: leading white space, an optional sign and "0x", then
// digits up to the first unit that is not one.
Digest DigestFromText(StringPtr text);

}  // namespace Orvex
