#pragma once

#include "engine/common/String.h"
#include "engine/common/StringPtr.h"
#include "engine/common/TextReader.h"

namespace Orvex {

// Looks up key in section of the INI text held by reader (any encoding the
// reader detects). Section and key names compare without regard to ASCII
// case; lines starting with ';' are comments; a key may be quoted with '"'
// or '\''. The value is the text after the '=', trimmed of blanks and of
// any further leading '='. The search ends at the section header after the
// wanted section. Lines of the section that are no entry (no '=', an
// unclosed quote) are passed over. False (and value untouched) when the
// key is not found. The reader's separators and line-end flag are kept.
_bool IniValue(TextReader& reader, StringPtr section, StringPtr key, String& value);

}  // namespace Orvex
