/*
 * Expands a printf-style format into a fixed UTF-16 buffer, cutting what doesn't fit and ending
 * the text with a NUL. Run copies the literal stretches, parses each specification into a Spec and
 * reads the matching argument. EmitInteger, EmitText and EmitFloat build the body and leave sign,
 * zeros and spaces to EmitPadded, while the Output cursor alone guards the buffer's end. Arguments
 * are taken strictly in format order, so a length modifier that doesn't match its argument can
 * also spoil the ones after it. The public methods check their pointers and size first, because
 * Run relies on them.
 */
#include "engine/common/StringFormatter.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "engine/common/Assert.h"

namespace Orvex {

namespace {

// The output cursor: everything beyond `mEnd` (the last unit, kept for the
// NUL) is cut.
class Output {
 public:
  // Needs a size of at least 1, since size 0 would put mEnd before the buffer. A buffer of 10
  // units takes 9 units of text.
  Output(_char* buffer, _dword size) : mCursor(buffer), mEnd(buffer + size - 1) {}

  void Put(_char c) {
    if (mCursor < mEnd) *mCursor++ = c;
  }
  void Put(const _char* text, std::size_t n) {
    n = Clamp(n);
    // Also keeps a null pointer away from memcpy: EmitText passes a null prefix of length 0.
    if (n == 0) return;
    std::memcpy(mCursor, text, n * sizeof(_char));
    mCursor += n;
  }
  // Narrow text is widened byte by byte, as the "C" locale does.
  void PutNarrow(const char* text, std::size_t n) {
    n = Clamp(n);
    // Going through unsigned char avoids sign extension: byte 0xE9 becomes 0x00E9 and not 0xFFE9.
    for (std::size_t i = 0; i < n; ++i) mCursor[i] = static_cast<unsigned char>(text[i]);
    mCursor += n;
  }
  void Fill(_char c, std::size_t n) {
    n = Clamp(n);
    for (std::size_t i = 0; i < n; ++i) mCursor[i] = c;
    mCursor += n;
  }
  _char* Finish() {
    *mCursor = 0;
    return mCursor;
  }

 private:
  // The cursor never passes mEnd, so the difference can't be negative and the cast is exact.
  std::size_t Clamp(std::size_t n) const {
    std::size_t room = static_cast<std::size_t>(mEnd - mCursor);
    return n < room ? n : room;
  }

  _char* mCursor;
  _char* mEnd;
};

enum : unsigned { kLeft = 1, kZero = 2, kPlus = 4, kSpace = 8, kAlternate = 16 };

enum class Length { kDefault, kChar, kShort, kLong, kLongLong, kLongDouble, kSize, kIntMax, kPtrDiff, kInt32 };

struct Spec {
  unsigned flags = 0;
  std::size_t width = 0;
  // None and 0 differ: "%d" prints 0 as "0", while "%.0d" prints it as nothing.
  int precision = -1;  // -1: none given
  Length length = Length::kDefault;
  int textWidth = 0;   // -1 narrow ('h'), 1 wide ('l', 'w'), 0 as the conversion implies
};

// The sign a signed number shows: '-', or '+' / ' ' as the flags ask, or none (0).
_char SignOf(bool negative, unsigned flags) {
  if (negative) return u'-';
  // '+' is tested first, so it wins when both flags are given.
  if (flags & kPlus) return u'+';
  return (flags & kSpace) ? u' ' : 0;
}

// Widths beyond any buffer are cut here so that the arithmetic never wraps.
const std::size_t kMaxWidth = 0x100000;
// Floating point: precision is limited so that any double fits kFloatTextSize.
const int kMaxFloatPrecision = 512;
// The longest fixed form of a double has 309 digits before the point; with the point and 512
// decimals that makes 822 characters.
const std::size_t kFloatTextSize = 1024;

const char kLowerDigits[] = "0123456789abcdef";
const char kUpperDigits[] = "0123456789ABCDEF";

// va_list is a plain pointer on some platforms and a structure on others. Only the pointer form
// can be compared with null, so the test is chosen at compile time.
template <typename T>
bool IsNullArgumentList(T arguments) {
  if constexpr (std::is_pointer_v<T>) {
    return arguments == nullptr;
  } else {
    return false;
  }
}

// Takes a pointer to the list so that each read moves the caller's list on. Types smaller than int
// arrive promoted, so they are read as int and then narrowed: "%hhd" with 511 prints -1.
long long ReadSigned(va_list* arguments, Length length) {
  switch (length) {
    case Length::kChar: return static_cast<signed char>(va_arg(*arguments, int));
    case Length::kShort: return static_cast<short>(va_arg(*arguments, int));
    case Length::kLong: return va_arg(*arguments, long);
    case Length::kLongLong:
    case Length::kLongDouble: return va_arg(*arguments, long long);
    case Length::kSize:
    case Length::kPtrDiff: return va_arg(*arguments, std::ptrdiff_t);
    case Length::kIntMax: return va_arg(*arguments, std::intmax_t);
    default: return va_arg(*arguments, int);
  }
}

// Must take the same argument sizes as ReadSigned. The narrowing drops the high bits, so "%hhu"
// with -1 prints 255.
unsigned long long ReadUnsigned(va_list* arguments, Length length) {
  switch (length) {
    case Length::kChar: return static_cast<unsigned char>(va_arg(*arguments, unsigned));
    case Length::kShort: return static_cast<unsigned short>(va_arg(*arguments, unsigned));
    case Length::kLong: return va_arg(*arguments, unsigned long);
    case Length::kLongLong:
    case Length::kLongDouble: return va_arg(*arguments, unsigned long long);
    case Length::kSize:
    case Length::kPtrDiff: return va_arg(*arguments, std::size_t);
    case Length::kIntMax: return va_arg(*arguments, std::uintmax_t);
    default: return va_arg(*arguments, unsigned);
  }
}

// Lays out [spaces][prefix][zeros][body][spaces]; `zeroFill` lets the '0'
// flag pad between prefix and body.
template <typename Unit>
void EmitPadded(Output& out, const Spec& spec, const _char* prefix, std::size_t prefixLength,
                std::size_t zeros, const Unit* body, std::size_t bodyLength, bool zeroFill) {
  std::size_t total = prefixLength + zeros + bodyLength;
  // '-' overrides '0'. The missing width is turned into zeros behind the prefix, and total then
  // equals the width, so no spaces follow: "%05d" with -42 has 3 units, gains 2 zeros and gives
  // "-0042".
  if (zeroFill && (spec.flags & (kZero | kLeft)) == kZero && spec.width > total) {
    zeros += spec.width - total;
    total = spec.width;
  }
  std::size_t pad = spec.width > total ? spec.width - total : 0;
  if (!(spec.flags & kLeft)) out.Fill(u' ', pad);
  out.Put(prefix, prefixLength);
  out.Fill(u'0', zeros);
  if constexpr (std::is_same_v<Unit, char>) {
    out.PutNarrow(body, bodyLength);
  } else {
    out.Put(body, bodyLength);
  }
  if (spec.flags & kLeft) out.Fill(u' ', pad);
}

// Builds the digits from the last to the first, growing down from the end of the array. 32 units
// are enough, as the longest case is 22 octal digits plus one '0'. Zeros asked for by the
// precision are only counted, never stored here, so a large precision can't overrun the array.
void EmitInteger(Output& out, const Spec& spec, unsigned long long magnitude, bool negative,
                 bool isSigned, unsigned base, bool upper) {
  const char* digitSet = upper ? kUpperDigits : kLowerDigits;
  _char digits[32];
  _char* end = digits + sizeof(digits) / sizeof(digits[0]);
  _char* first = end;
  // A zero value with precision 0 has no digits at all, which leaves first equal to end.
  if (!(spec.precision == 0 && magnitude == 0)) {
    if (base == 10) {
      // 64-bit division is a library call on 32-bit targets: only the
      // digits above 32 bits take that path.
      while (magnitude > 0xFFFFFFFFull) {
        *--first = static_cast<_char>(u'0' + magnitude % 10);
        magnitude /= 10;
      }
      std::uint32_t small = static_cast<std::uint32_t>(magnitude);
      do {
        *--first = static_cast<_char>(u'0' + small % 10);
        small /= 10;
      } while (small != 0);
    } else {
      // Bases other than 10 must be 16 or 8: each digit is the low 4 or 3 bits, taken by the mask
      // base - 1.
      unsigned shift = base == 16 ? 4 : 3;
      do {
        *--first = static_cast<_char>(digitSet[magnitude & (base - 1)]);
        magnitude >>= shift;
      } while (magnitude != 0);
    }
  }
  // The added '0' counts as a digit and so toward the precision: "%#.3o" with 8 gives "010". It
  // also appears when there are no digits, so "%#.0o" with 0 gives "0".
  if (base == 8 && (spec.flags & kAlternate) && (first == end || *first != u'0')) *--first = u'0';

  _char prefix[2];
  std::size_t prefixLength = 0;
  if (isSigned) {
    if (const _char sign = SignOf(negative, spec.flags)) prefix[prefixLength++] = sign;
  } else if (base == 16 && (spec.flags & kAlternate) && first != end && !(end - first == 1 && *first == u'0')) {
    // Zero gets no prefix, so "%#x" with 0 prints "0". As a prefix it stays ahead of the fill:
    // "%#06x" with 255 gives "0x00ff".
    prefix[prefixLength++] = u'0';
    prefix[prefixLength++] = upper ? u'X' : u'x';
  }
  std::size_t count = static_cast<std::size_t>(end - first);
  std::size_t zeros = spec.precision > 0 && static_cast<std::size_t>(spec.precision) > count
                          ? static_cast<std::size_t>(spec.precision) - count
                          : 0;
  // A given precision turns the '0' flag off: "%08.3d" with 7 has 2 zeros from the precision and
  // gives five spaces and "007".
  EmitPadded(out, spec, prefix, prefixLength, zeros, first, count, spec.precision < 0);
}

// The precision is tested before the unit is read, so "%.4s" may be given an array of 4 units
// without a NUL.
std::size_t BoundedLength(const _char* text, int precision) {
  std::size_t n = 0;
  if (precision < 0) {
    while (text[n] != 0) ++n;
  } else {
    while (n < static_cast<std::size_t>(precision) && text[n] != 0) ++n;
  }
  return n;
}

std::size_t BoundedLength(const char* text, int precision) {
  if (precision < 0) return std::strlen(text);
  const void* nul = std::memchr(text, 0, static_cast<std::size_t>(precision));
  return nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - text)
                        : static_cast<std::size_t>(precision);
}

// Text is padded with '0' under the '0' flag, as the C runtime does.
template <typename Unit>
void EmitText(Output& out, const Spec& spec, const Unit* text) {
  // Spelled out unit by unit so that one initialiser serves both narrow and wide text. The
  // precision applies here as well: "%.3s" with null prints "(nu".
  static const Unit kNullText[] = {'(', 'n', 'u', 'l', 'l', ')', 0};
  if (text == nullptr) text = kNullText;
  std::size_t length = BoundedLength(text, spec.precision);
  EmitPadded(out, spec, nullptr, 0, 0, text, length, true);
}

// Lays out the magnitude only and passes the sign as the prefix, so that zeros land between the
// two: "%06.1f" with -2.5 gives "-002.5". The sign comes from signbit, so negative zero shows its
// '-'.
void EmitFloat(Output& out, const Spec& spec, _char conversion, double value) {
  char text[kFloatTextSize];
  std::size_t length = 0;
  bool negative = std::signbit(value);
  double magnitude = std::fabs(value);
  bool finite = std::isfinite(value);
  int precision = spec.precision < 0 ? 6 : (spec.precision > kMaxFloatPrecision ? kMaxFloatPrecision : spec.precision);
  char lower = static_cast<char>(conversion | 0x20);

  if (!finite) {
    const char* name = std::isnan(value) ? "nan" : "inf";
    // No NUL is copied; from here on length alone marks the end of text.
    std::memcpy(text, name, 3);
    length = 3;
  } else if (lower == 'a' || (spec.flags & kAlternate)) {
    // Rare forms: the C library lays out the digits.
    char format[8] = {'%', 0};
    std::size_t f = 1;
    if (spec.flags & kAlternate) format[f++] = '#';
    format[f++] = '.';
    format[f++] = '*';
    format[f++] = lower;
    int written = std::snprintf(text, sizeof(text), format, precision, magnitude);
    length = written < 0 ? 0 : static_cast<std::size_t>(written);
    // snprintf returns the length it would have needed, which can exceed what it stored.
    if (length >= sizeof(text)) length = sizeof(text) - 1;
  } else {
    std::chars_format form = lower == 'f'   ? std::chars_format::fixed
                             : lower == 'e' ? std::chars_format::scientific
                                            : std::chars_format::general;
    // to_chars doesn't depend on the locale and writes no NUL. It has no counterpart to the '#'
    // flag, so that case goes to snprintf above.
    std::to_chars_result r = std::to_chars(text, text + sizeof(text), magnitude, form, precision);
    length = r.ec == std::errc() ? static_cast<std::size_t>(r.ptr - text) : 0;
  }
  // The text is produced in lower case throughout, so upper-case conversions are finished here:
  // "inf" becomes "INF" and an exponent's 'e' becomes 'E'.
  if (conversion != lower) {
    for (std::size_t i = 0; i < length; ++i) {
      if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 0x20);
    }
  }

  _char prefix[1];
  std::size_t prefixLength = 0;
  if (const _char sign = SignOf(negative, spec.flags)) prefix[prefixLength++] = sign;
  // Infinity and NaN are padded with spaces even under '0', so "%05f" with infinity gives two
  // spaces and "inf".
  EmitPadded(out, spec, prefix, prefixLength, 0, text, length, finite);
}

// Reads a width or precision: digits, or '*' taken from the arguments.
int ReadCount(const _char*& p, va_list* arguments) {
  if (*p == u'*') {
    ++p;
    return va_arg(*arguments, int);
  }
  int n = 0;
  while (*p >= u'0' && *p <= u'9') {
    // Growth stops once n reaches kMaxWidth, so it never exceeds 10,485,759 and can't overflow an
    // int. The remaining digits are still consumed, or they would be read as the conversion.
    if (n < static_cast<int>(kMaxWidth)) n = n * 10 + (*p - u'0');
    ++p;
  }
  return n;
}

// Length modifiers of one unit that need no look-ahead.
struct SimpleLength {
  _char mUnit;
  Length mLength;
  int mTextWidth;
};
const SimpleLength kSimpleLengths[] = {
    {u'w', Length::kDefault, 1}, {u'L', Length::kLongDouble, 0}, {u'q', Length::kLongLong, 0},
    {u'z', Length::kSize, 0},    {u'j', Length::kIntMax, 0},     {u't', Length::kPtrDiff, 0},
};

// The conversion letter isn't known yet, so 'h' and 'l' set both the integer length and the text
// width; the conversion later uses the one it needs. Looking ahead stays inside the format,
// because p[1] is read only after a unit that isn't the NUL, and p[2] only after p[1] has matched.
void ParseLength(const _char*& p, Spec& spec) {
  if (*p == u'h' || *p == u'l') {
    bool doubled = p[1] == *p;
    spec.textWidth = *p == u'h' ? -1 : 1;
    spec.length = *p == u'h' ? (doubled ? Length::kChar : Length::kShort)
                             : (doubled ? Length::kLongLong : Length::kLong);
    p += doubled ? 2 : 1;
  } else if (*p == u'I') {
    if (p[1] == u'6' && p[2] == u'4') {
      p += 3;
      spec.length = Length::kLongLong;
    } else if (p[1] == u'3' && p[2] == u'2') {
      p += 3;
      spec.length = Length::kInt32;
    } else {
      ++p;
      spec.length = Length::kSize;
    }
  } else {
    for (const SimpleLength& simple : kSimpleLengths) {
      if (*p == simple.mUnit) {
        ++p;
        spec.length = simple.mLength;
        spec.textWidth = simple.mTextWidth;
        break;
      }
    }
  }
}

_dword Run(_char* buffer, _dword size, const _char* format, va_list* arguments) {
  Output out(buffer, size);
  const _char* p = format;
  while (*p != 0) {
    const _char* literal = p;
    while (*p != 0 && *p != u'%') ++p;
    out.Put(literal, static_cast<std::size_t>(p - literal));
    if (*p == 0) break;

    const _char* specStart = p++;
    if (*p == u'%') {
      out.Put(u'%');
      ++p;
      continue;
    }
    Spec spec;
    // Flags may come in any order and repeat. A '0' here is taken as a flag, so "%08d" is the '0'
    // flag with width 8.
    for (bool more = true; more;) {
      switch (*p) {
        case u'-': spec.flags |= kLeft; ++p; break;
        case u'0': spec.flags |= kZero; ++p; break;
        case u'+': spec.flags |= kPlus; ++p; break;
        case u' ': spec.flags |= kSpace; ++p; break;
        case u'#': spec.flags |= kAlternate; ++p; break;
        default: more = false; break;
      }
    }
    int width = ReadCount(p, arguments);
    // A negative width from '*' means left alignment: -5 acts like "-5" in the format. The range
    // is tested before the sign is changed, because negating the smallest int would overflow.
    if (width < 0) {
      spec.flags |= kLeft;
      width = width < -static_cast<int>(kMaxWidth) ? static_cast<int>(kMaxWidth) : -width;
    }
    spec.width = static_cast<std::size_t>(width) < kMaxWidth ? static_cast<std::size_t>(width) : kMaxWidth;
    if (*p == u'.') {
      ++p;
      spec.precision = ReadCount(p, arguments);
      if (spec.precision < 0) spec.precision = -1;  // a negative '*' reads as none
    }
    ParseLength(p, spec);

    _char conversion = *p;
    // A format that ends inside a specification prints nothing for it.
    if (conversion == 0) break;
    ++p;
    switch (conversion) {
      case u'd':
      case u'i': {
        long long v = ReadSigned(arguments, spec.length);
        // Negating in unsigned arithmetic also works for the smallest 64-bit value, whose
        // magnitude 9223372036854775808 doesn't fit a long long.
        unsigned long long magnitude = v < 0 ? 0ull - static_cast<unsigned long long>(v)
                                             : static_cast<unsigned long long>(v);
        EmitInteger(out, spec, magnitude, v < 0, true, 10, false);
        break;
      }
      case u'u':
        EmitInteger(out, spec, ReadUnsigned(arguments, spec.length), false, false, 10, false);
        break;
      case u'x':
      case u'X':
        EmitInteger(out, spec, ReadUnsigned(arguments, spec.length), false, false, 16, conversion == u'X');
        break;
      case u'o':
        EmitInteger(out, spec, ReadUnsigned(arguments, spec.length), false, false, 8, false);
        break;
      case u'p': {
        Spec pointer = spec;
        // The precision forces full width: with 4-byte pointers, 0x1234 prints as "00001234", in
        // upper case and without "0x".
        pointer.precision = static_cast<int>(2 * sizeof(void*));
        pointer.flags &= ~kAlternate;
        auto value = reinterpret_cast<std::uintptr_t>(va_arg(*arguments, void*));
        EmitInteger(out, pointer, value, false, false, 16, true);
        break;
      }
      case u'c':
      case u'C': {
        // Lower-case 'c' is wide and capital 'C' is narrow unless a modifier decides; 's' and 'S'
        // follow the same rule.
        bool narrow = spec.textWidth < 0 || (conversion == u'C' && spec.textWidth == 0);
        int value = va_arg(*arguments, int);
        _char unit = narrow ? static_cast<_char>(static_cast<unsigned char>(value)) : static_cast<_char>(value);
        Spec one = spec;
        one.precision = -1;
        EmitPadded(out, one, nullptr, 0, 0, &unit, 1, true);
        break;
      }
      case u's':
      case u'S': {
        bool narrow = spec.textWidth < 0 || (conversion == u'S' && spec.textWidth == 0);
        if (narrow) {
          EmitText(out, spec, va_arg(*arguments, const char*));
        } else {
          EmitText(out, spec, va_arg(*arguments, const _char*));
        }
        break;
      }
      case u'f':
      case u'F':
      case u'e':
      case u'E':
      case u'g':
      case u'G':
      case u'a':
      case u'A': {
        // A float reaches a variable argument list as a double, so these are the only two types to
        // read. The long double is narrowed, and digits beyond a double's precision are lost.
        double value = spec.length == Length::kLongDouble
                           ? static_cast<double>(va_arg(*arguments, long double))
                           : va_arg(*arguments, double);
        EmitFloat(out, spec, conversion, value);
        break;
      }
      case u'n':
        // Writing through an argument is refused; the argument is skipped.
        (void)va_arg(*arguments, void*);
        break;
      // Takes no argument of its own, since the size of one can't be known.
      default:
        // An unknown conversion is copied as written, so the fault shows.
        out.Put(specStart, static_cast<std::size_t>(p - specStart));
        break;
    }
  }
  _char* end = out.Finish();
  buffer[size - 1] = 0;
  // Counts the units stored, without the NUL; unlike snprintf it doesn't tell how long the uncut
  // text would have been.
  return static_cast<_dword>(end - buffer);
}

}  // namespace

StringPtr StringFormatter::FormatBuffer(_char* buffer, _dword size, const _char* format, ...) {
  if (!OV_ASSERT_TEXT(buffer != _null && size != 0 && format != _null,
                      u"buffer != _null && length != 0 && format != _null")) {
    if (buffer != _null && size != 0) buffer[0] = 0;
    return StringPtr(buffer);
  }
  va_list arguments;
  va_start(arguments, format);
  Run(buffer, size, format, &arguments);
  va_end(arguments);
  return StringPtr(buffer);
}

StringPtr StringFormatter::FormatBufferV(_char* buffer, _dword size, const _char* format,
                                         va_list arguments) {
  // FormatCount does the checks and empties a usable buffer on failure, so the count can be
  // dropped here.
  FormatCount(buffer, size, format, arguments);
  return StringPtr(buffer);
}

// Formats on the stack and copies the result into the String, so text beyond _FORMAT_BUFFER_SIZE -
// 1 units is cut.
String StringFormatter::Format(const _char* format, ...) {
  if (!OV_ASSERT(format != _null)) return String();
  _char buffer[_FORMAT_BUFFER_SIZE];
  va_list arguments;
  va_start(arguments, format);
  _dword length = Run(buffer, _FORMAT_BUFFER_SIZE, format, &arguments);
  va_end(arguments);
  return String(buffer, length);
}

_dword StringFormatter::FormatCount(_char* buffer, _dword size, const _char* format, va_list arguments) {
  if (!OV_ASSERT_TEXT(
          buffer != _null && size != 0 && format != _null && !IsNullArgumentList(arguments),
          u"buffer != _null && length != 0 && format != _null && arguments != _null")) {
    if (buffer != _null && size != 0) buffer[0] = 0;
    return 0;
  }
  va_list copy;
  // Where va_list is an array type, the parameter has become a pointer and its address would have
  // the wrong type for Run. The local copy has the right type, and reading from it leaves the
  // caller's list where it was.
  va_copy(copy, arguments);
  _dword count = Run(buffer, size, format, &copy);
  va_end(copy);
  return count;
}

}  // namespace Orvex
