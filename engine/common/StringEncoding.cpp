/*
 * Converts text between UTF-16 and UTF-8 or the ANSI code page, with one frame, Run, behind all
 * four converters. Each converter hands Run a lambda that writes units, or only counts them when
 * its output pointer is null. For a null destination Run calls the lambda twice, to measure and
 * then to fill an exact allocation, so both passes must agree on the count. For a caller's buffer
 * one pass is enough, limited to size - 1 so that the NUL has room.
 */
#include "engine/common/StringEncoding.h"

#include <cstring>

#include "engine/common/AnsiCodePage.h"
#include "engine/common/Assert.h"
#include "engine/common/Memory.h"

namespace Orvex {

namespace {

constexpr _dword kUnlimited = 0xFFFFFFFFu;

_bool IsHighSurrogate(_dword c) { return c >= 0xD800 && c <= 0xDBFF; }
_bool IsLowSurrogate(_dword c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Any negative length means a scan for the NUL. A length of 0 or more is taken as it is, so a NUL
// inside that range is converted like any other unit.
template <typename T>
_dword SourceCount(const T* source, _long sourceLength) {
  if (sourceLength >= 0) {
    return _dword(sourceLength);
  }
  _dword n = 0;
  while (source[n] != 0) {
    ++n;
  }
  return n;
}

// Encodes count units into out (when not null), at most limit bytes.
_dword EncodeUtf8(const _char* source, _dword count, _chara* out, _dword limit, _bool& cut) {
  _dword written = 0;
  for (_dword i = 0; i < count;) {
    _dword c = source[i];
    _dword units = 1;
    if (IsHighSurrogate(c) && i + 1 < count && IsLowSurrogate(source[i + 1])) {
      // Each half carries 10 bits: 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600,
      // which takes 4 bytes.
      c = 0x10000 + ((c - 0xD800) << 10) + (source[i + 1] - 0xDC00);
      units = 2;
    }
    const _dword bytes = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    // Compared as a subtraction because written never exceeds limit, while written + bytes could
    // wrap for a limit near the 32-bit maximum. With 5 bytes written and a limit of 7, a 3-byte
    // character stops the loop and the last 2 bytes stay unused.
    if (bytes > limit - written) {
      cut = _true;
      break;
    }
    if (out != _null) {
      _chara* p = out + written;
      switch (bytes) {
        case 1:
          p[0] = _chara(c);
          break;
        case 2:
          p[0] = _chara(0xC0 | (c >> 6));
          p[1] = _chara(0x80 | (c & 0x3F));
          break;
        case 3:
          p[0] = _chara(0xE0 | (c >> 12));
          p[1] = _chara(0x80 | ((c >> 6) & 0x3F));
          p[2] = _chara(0x80 | (c & 0x3F));
          break;
        default:
          p[0] = _chara(0xF0 | (c >> 18));
          p[1] = _chara(0x80 | ((c >> 12) & 0x3F));
          p[2] = _chara(0x80 | ((c >> 6) & 0x3F));
          p[3] = _chara(0x80 | (c & 0x3F));
          break;
      }
    }
    written += bytes;
    i += units;
  }
  return written;
}

// Decodes count bytes into out (when not null), at most limit units.
_dword DecodeUtf8(const _chara* source, _dword count, _char* out, _dword limit, _bool& cut) {
  const _byte* in = reinterpret_cast<const _byte*>(source);
  _dword written = 0;
  _dword i = 0;
  while (i < count) {
    const _byte lead = in[i];
    _dword size;
    _dword c;
    if (lead < 0x80) {
      size = 1;
      c = lead;
    } else if (lead >= 0xC0 && lead < 0xE0) {
      size = 2;
      c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead < 0xF0) {
      size = 3;
      c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead < 0xF5) {
      size = 4;
      c = lead & 0x07;
    } else {
      ++i;  // a continuation byte or a byte that starts nothing
      continue;
    }
    _bool broken = _false;
    _bool truncated = _false;
    for (_dword k = 1; k < size; ++k) {
      // Tested before the byte is read, so the loop stays inside count. The cut flag is left
      // alone, because here the source ran short and not the destination.
      if (i + k >= count) {
        truncated = _true;
        break;
      }
      if ((in[i + k] & 0xC0) != 0x80) {
        broken = _true;
        break;
      }
      c = (c << 6) | (in[i + k] & 0x3F);
    }
    if (truncated) {
      break;
    }
    // A 4-byte result below 0x10000 needs no surrogate pair, and one above 0x10FFFF has none; lead
    // 0xF4 alone can reach 0x13FFFF. Skipping only the lead keeps later text: the bytes 0xC3 0x41
    // still yield 'A'.
    if (broken || (size == 4 && (c < 0x10000 || c > 0x10FFFF))) {
      ++i;  // the bytes after the lead are read on their own
      continue;
    }
    const _dword units = c >= 0x10000 ? 2 : 1;
    if (units > limit - written) {
      cut = _true;
      break;
    }
    if (out != _null) {
      if (units == 2) {
        // The reverse of the sum in EncodeUtf8: 0x1F600 - 0x10000 is 0xF600, whose upper bits 0x3D
        // give 0xD83D and lower ten bits 0x200 give 0xDE00.
        out[written] = _char(0xD800 + ((c - 0x10000) >> 10));
        out[written + 1] = _char(0xDC00 + ((c - 0x10000) & 0x3FF));
      } else {
        out[written] = _char(c);
      }
    }
    written += units;
    i += size;
  }
  return written;
}

// Fills the optional outputs and returns the result.
template <typename T>
T* Finish(T* result, _dword written, _bool cut, _dword* length, _bool* cutFlag) {
  if (length != _null) {
    *length = written;
  }
  if (cutFlag != _null) {
    *cutFlag = cut;
  }
  return result;
}

// The shared frame of the converters: checks the source, measures for a null
// destination and allocates, then converts with the limit size - 1.
// convert(out, limit, cut) returns the units written.
template <typename Out, typename Convert>
Out* Run(Out* destination, _dword size, const void* source, _dword* length, _bool* cutFlag,
         Convert convert) {
  if (!OV_ASSERT_TEXT(source != _null, u"str != _null")) {
    if (destination != _null && size != 0) {
      destination[0] = 0;
    }
    return Finish(destination, 0, _false, length, cutFlag);
  }
  _bool cut = _false;
  if (destination == _null) {
    const _dword needed = convert(static_cast<Out*>(_null), kUnlimited - 1, cut);
    // The bound keeps the byte count within 32 bits: at most 0x3FFFFFFF units with the NUL, or
    // 0x7FFFFFFE bytes for 2-byte units.
    Out* result = needed < 0x3FFFFFFFu
                      ? static_cast<Out*>(HeapAllocate((needed + 1) * _dword(sizeof(Out))))
                      : _null;
    if (result == _null) {
      return Finish<Out>(_null, 0, _false, length, cutFlag);
    }
    const _dword written = convert(result, needed, cut);
    result[written] = 0;
    return Finish(result, written, cut, length, cutFlag);
  }
  // There is no room even for the NUL, and size - 1 would wrap. A trial run with limit 1 only
  // tells whether the source yields any output: either something fits or cut is set, and both are
  // reported as a cut.
  if (size == 0) {
    const _dword needed = convert(static_cast<Out*>(_null), 1, cut);
    return Finish(destination, 0, needed != 0 || cut, length, cutFlag);
  }
  const _dword written = convert(destination, size - 1, cut);
  destination[written] = 0;
  return Finish(destination, written, cut, length, cutFlag);
}

// The longest prefix of count units (never ending inside a surrogate pair)
// whose ANSI form fits limit bytes, and that form's size.
_dword FittingAnsiPrefix(const _char* source, _dword count, _dword limit, _dword& bytes) {
  // Binary search over prefix lengths. The first low units are known to fit, with bytes as their
  // converted size, and high is the longest length still in question.
  _dword low = 0;
  _dword high = count;
  bytes = 0;
  while (low < high) {
    // Rounded up so that the last candidate is still tried: low 3 and high 4 give 4, where
    // rounding down would give 3 and end the search.
    _dword mid = low + (high - low + 1) / 2;
    if (mid < count && IsLowSurrogate(source[mid]) && IsHighSurrogate(source[mid - 1])) {
      --mid;  // a pair stays whole
    }
    if (mid <= low) {
      break;
    }
    const _dword need = AnsiFromWide(source, mid, _null, 0);
    if (need <= limit) {
      low = mid;
      bytes = need;
    } else {
      high = mid - 1;
    }
  }
  return low;
}

}  // namespace

_chara* StringEncoding::WideToUtf8(_chara* destination, _dword size, const _char* source,
                                   _long sourceLength, _dword* length, _bool* cut) {
  // The source is counted inside the lambda because Run has checked it for null by then; counting
  // before the call would read through a null source.
  return Run(destination, size, source, length, cut, [&](_chara* out, _dword limit, _bool& c) {
    return EncodeUtf8(source, SourceCount(source, sourceLength), out, limit, c);
  });
}

_char* StringEncoding::Utf8ToWide(_char* destination, _dword size, const _chara* source,
                                  _long sourceLength, _dword* length, _bool* cut) {
  return Run(destination, size, source, length, cut, [&](_char* out, _dword limit, _bool& c) {
    return DecodeUtf8(source, SourceCount(source, sourceLength), out, limit, c);
  });
}

_chara* StringEncoding::WideToAnsi(_chara* destination, _dword size, const _char* source,
                                   _long sourceLength, _dword* length, _bool* cut) {
  return Run(destination, size, source, length, cut, [&](_chara* out, _dword limit, _bool& c) {
    const _dword count = SourceCount(source, sourceLength);
    // Measures the whole text first, so the repeated conversions of the prefix search are paid for
    // only when the text doesn't fit.
    const _dword whole = AnsiFromWide(source, count, _null, 0);
    if (whole <= limit) {
      return out != _null ? AnsiFromWide(source, count, out, whole) : whole;
    }
    c = _true;
    _dword bytes = 0;
    const _dword units = FittingAnsiPrefix(source, count, limit, bytes);
    return out != _null ? AnsiFromWide(source, units, out, bytes) : bytes;
  });
}

_char* StringEncoding::AnsiToWide(_char* destination, _dword size, const _chara* source,
                                  _long sourceLength, _dword* length, _bool* cut) {
  return Run(destination, size, source, length, cut, [&](_char* out, _dword limit, _bool& c) {
    const _dword count = SourceCount(source, sourceLength);
    const _dword whole = WideFromAnsi(source, count, _null, 0);
    if (whole <= limit) {
      return out != _null ? WideFromAnsi(source, count, out, whole) : whole;
    }
    c = _true;
    // Only the size 0 case of Run gets here in practice, and it needs no exact count because c is
    // already set.
    if (out == _null) {
      return limit;
    }
    // The conversion does not stop at a size, so convert all and keep the head.
    _char* all = static_cast<_char*>(HeapAllocate(whole * _dword(sizeof(_char))));
    // With cut already set, running out of memory reads as an empty text that was cut short.
    if (all == _null) {
      return _dword(0);
    }
    WideFromAnsi(source, count, all, whole);
    _dword kept = limit;
    // Reading all[kept] is valid because whole is greater than limit. If the limit falls between
    // the halves of a pair, the first half is given up too.
    if (kept > 0 && IsHighSurrogate(all[kept - 1]) && IsLowSurrogate(all[kept])) {
      --kept;
    }
    std::memcpy(out, all, kept * sizeof(_char));
    HeapFree(all);
    return kept;
  });
}

}  // namespace Orvex
