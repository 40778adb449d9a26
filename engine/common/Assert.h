#pragma once

#include "engine/common/Types.h"

namespace Orvex {

// The assertion report: prints "Build Date : %ls\r\nAssertion Failed : %ls\r\n%ls:%d"
// to the error channel and returns; a failed check never stops the program.
void Assert(const _char* expression, const _char* file, _long line);

}  // namespace Orvex

// Checks a contract; on failure reports the expression text and the source
// location and evaluates to false, so callers can go on safely.
#define OV_ASSERT(expr) \
  ((expr) ? true : (::Orvex::Assert(u"" #expr, u"" __FILE__, __LINE__), false))

// Reports a failed contract with an explicit expression text.
#define OV_ASSERT_TEXT(cond, text) \
  ((cond) ? true : (::Orvex::Assert(text, u"" __FILE__, __LINE__), false))
