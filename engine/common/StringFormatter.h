#pragma once

#include <cstdarg>

#include "engine/common/String.h"
#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

// printf-style formatting of UTF-16 text with the C runtime's wide
// conventions: "%s" and "%ls" take wide text ("%hs" and "%S" narrow text),
// "%c" a wide character, "%d %i %u %x %X %o" integers with the flags
// "-0+ #", width and precision (also "*") and the length modifiers
// "hh h l ll L I I32 I64 z j t", "%f %e %g %a" (and upper case) floating
// point, "%p" a pointer as upper-case hexadecimal digits, "%%" a percent
// sign. "%n" is refused: its argument is skipped and nothing is written.
//
// FormatBuffer never allocates: output beyond size - 1 units is cut and the
// text always ends with a NUL.
class StringFormatter {
 public:
  // Units of the buffer that Format and the print routines format into.
  static const _dword _FORMAT_BUFFER_SIZE = 8192;

  static StringPtr FormatBuffer(_char* buffer, _dword size, const _char* format, ...);
  // The same, for forwarding from variadic callers.
  static StringPtr FormatBufferV(_char* buffer, _dword size, const _char* format,
                                 va_list arguments);

  // Formats into an 8,192-unit buffer (output beyond 8,191 units is cut)
  // and returns the text as a String.
  static String Format(const _char* format, ...);

  // Formats into `buffer` like FormatBufferV and returns the number of units
  // written before the NUL (0 on a contract violation).
  static _dword FormatCount(_char* buffer, _dword size, const _char* format, va_list arguments);
};

}  // namespace Orvex
