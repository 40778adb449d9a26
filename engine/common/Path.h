#pragma once

#include "engine/common/String.h"
#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

// Path texts. Every file, archive and resource name passes through these.
// Separators are '\\' (and '/', which is turned into '\\'); the in-place
// forms work on a caller's NUL-terminated buffer (kPathUnits units is the
// usual size) and never make the text longer.

constexpr _dword kPathUnits = 1024;

// True when the path begins with two backslashes, or when its second unit is
// ':' and its first an ASCII letter.
_bool IsAbsolutePath(StringPtr path);

// '/' becomes '\\'; trailing backslashes are cut off; a leading ".\\" is
// dropped (the rest moves to the front of the buffer).
void NormalisePathSeparatorsInPlace(_char* path);
String NormalisePathSeparators(StringPtr path);

// Canonical form of a name:
// - a name beginning with "http://" (exact case) loses that prefix and every
//   '\\', '/' and ':' after it becomes '#', so a URL serves as one file name;
// - otherwise '/' becomes '\\' and, unless the name begins with '.', each
//   ".\\" component is dropped and each "..\\" component is dropped together
//   with the component before it.
// Only whole components count: in "a.\\b" or "b..\\c" the dots are part of
// a name and stay. '?' is the deletion mark of this routine: a '?' in a
// path that goes through the dot rules is removed too.
void CanonicalPathInPlace(_char* path);
String CanonicalPath(StringPtr path);

// directory + "\\" + name, or name alone when it is absolute or the
// directory is "" or "."; then lower case (ASCII) and canonical.
String CombinePath(StringPtr directory, StringPtr name);

// Lower case (ASCII), then canonical.
String LowerCanonicalPath(StringPtr path);

// Everything before the last '.', or the whole text when there is none.
String PathWithoutExtension(StringPtr path);
// Everything after the last '.', or "".
String PathExtension(StringPtr path);

// Everything before the separator found by looking for '\\', then '/', then
// ':' (the last one when last is set, the first otherwise); "" when there is
// no separator.
String PathDirectory(StringPtr path, _bool last = _true);

// The name after the last '\\' (or, when there is none, '/', then ':')
// unless keepDirectory; without keepExtension the text is cut at the last
// '.' when that lies after the start of the name (".profile" stays whole).
String PathFileName(StringPtr path, _bool keepDirectory = _false, _bool keepExtension = _true);

}  // namespace Orvex
