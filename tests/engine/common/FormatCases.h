#pragma once

// Conversions the formatter must lay out exactly as the C runtime's wide
// printf does: X(expected, format, arguments...). Shared by the formatter's
// own test and, under Wine, by the check of these expectations against the
// system's C runtime.
#define ORVEX_FORMAT_CASES(X)                                              \
  X(u"42", u"%d", 42)                                                      \
  X(u"-42", u"%i", -42)                                                    \
  X(u"-2147483648", u"%d", static_cast<int>(0x80000000u))                  \
  X(u"   42|42   |", u"%5d|%-5d|", 42, 42)                                 \
  X(u"-0042", u"%05d", -42)                                                \
  X(u"+5 5", u"%+d% d", 5, 5)                                              \
  X(u"+5", u"%+ d", 5)                                                     \
  X(u"007|    -007", u"%.3d|%8.3d", 7, -7)                                 \
  X(u"[]", u"[%.0d]", 0)                                                   \
  X(u"4294967295", u"%u", 0xFFFFFFFFu)                                     \
  X(u"ff ABCDEF", u"%x %X", 255, 0xABCDEF)                                 \
  X(u"0xff 0XFF 0", u"%#x %#X %#x", 255, 255, 0)                           \
  X(u"10 010 0", u"%o %#o %#o", 8, 8, 0)                                   \
  X(u"00000001 0000BEEF", u"%.8x %08X", 1, 0xBEEF)                         \
  X(u"1 65535", u"%hd %hu", 65537, -1)                                     \
  X(u"-9223372036854775808", u"%lld", static_cast<long long>(0x8000000000000000ull)) \
  X(u"18446744073709551615", u"%I64u", 0xFFFFFFFFFFFFFFFFull)              \
  X(u"123456789abcdef0", u"%llx", 0x123456789ABCDEF0ull)                   \
  X(u"-5 ffffffff", u"%ld %lx", -5L, 0xFFFFFFFFul)                         \
  X(u"7 -8", u"%I32d %Id", 7, static_cast<std::ptrdiff_t>(-8))             \
  X(u"12", u"%zu", static_cast<std::size_t>(12))                           \
  X(u"   42|1   |1   |", u"%*d|%-*d|%*d|", 5, 42, 4, 1, -4, 1)              \
  X(u"005 5", u"%.*d %.*d", 3, 5, -1, 5)                                   \
  X(u"abc abc abc abc", u"%ls %s %ws %hs", u"abc", u"abc", u"abc", "abc")  \
  X(u"xyz", u"%S", "xyz")                                                  \
  X(u"  abc|abc  |ab", u"%5ls|%-5ls|%.2ls", u"abc", u"abc", u"abc")         \
  X(u"(null)", u"%ls", static_cast<const char16_t*>(nullptr))              \
  X(u"A\u4E2Dbc", u"%c%lc%hc%C", u'A', 0x4E2D, 'b', 'c')                   \
  X(u"  A|A  |", u"%3c|%-3c|", u'A', u'A')                                 \
  X(u"00abc|abc  |0000x", u"%05ls|%-05ls|%05c", u"abc", u"abc", u'x')      \
  X(u"100% %", u"100%% %%")                                                \
  X(u"3.141590 3.14", u"%f %3.2f", 3.14159, 3.14159)                       \
  X(u"2 2.2", u"%.0f %.1f", 2.5, 2.25)                                     \
  X(u"1.234568e+04 1.234568E+04", u"%e %E", 12345.678, 12345.678)          \
  X(u"0.0001 1e-05 1.23457e+08 1E-10", u"%g %g %g %G", 0.0001, 1e-5, 123456789.0, 1e-10) \
  X(u"    -3.142|2.2       |", u"%10.3f|%-10.1f|", -3.14159, 2.25)         \
  X(u"-000001.50", u"%010.2f", -1.5)                                       \
  X(u"+1.0  1.0", u"%+.1f % .1f", 1.0, 1.0)                                \
  X(u"3. 1.00000", u"%#.0f %#g", 3.0, 1.0)                                 \
  X(u"0.000e+00 -0.000000", u"%.3e %f", 0.0, -0.0)                         \
  X(u"100000000000000000000.00", u"%.2f", 1e20)                            \
  X(u"inf INF", u"%f %F", HUGE_VAL, HUGE_VAL)                              \
  X(u"[WS] Download pack.zip finished: 1048576 bytes in 250 ms (99.50%)",  \
    u"[WS] Download %ls finished: %d bytes in %d ms (%3.2f%%)", u"pack.zip", 1048576, 250, 99.5)
