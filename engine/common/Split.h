#pragma once

#include "engine/common/Array.h"
#include "engine/common/String.h"
#include "engine/common/StringPtr.h"

namespace Orvex {

// Splits text at every character of division into pieces trimmed of the
// characters of trim (at both ends), replacing the content of output.
// A leading or doubled division character gives an empty piece, a piece
// emptied by trimming is kept, except that the last piece is kept only
// when not empty; a text that is empty or ends in a division character
// ends with an empty piece. An empty division set is a contract violation
// ("division != L\"\"") and leaves output empty.
void Split(StringPtr text, Array<String>& output, StringPtr division, StringPtr trim);

// Splits a command line into tokens, replacing the content of output:
// spaces and tabs outside double quotes end a token, a double quote
// toggles quoting and is dropped, and empty tokens are never produced.
void SplitCommandLine(StringPtr text, Array<String>& output);

}  // namespace Orvex
