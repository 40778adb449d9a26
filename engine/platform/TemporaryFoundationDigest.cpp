// TEMPORARY stand-ins for the engine foundation until its implementation is
// merged; delete this file then (duplicate symbols will say so).
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/common/Assert.h"
#include "engine/common/Memory.h"
#include "engine/common/Print.h"
#include "engine/common/StringPtr.h"

namespace Orvex {

const _char kEmptyText[1] = {0};

// A null text counts as length 0, as an empty one does.
_dword TextLength(const _char* text) {
  _dword n = 0;
  while (text != _null && text[n] != 0) ++n;
  return n;
}

_dword StringPtr::Length() const { return TextLength(mText); }

void* HeapAllocate(_dword bytes) {
  // Null also answers a request for 0 bytes or for more than 0x7FFFFFFE, not just an exhausted
  // heap.
  if (bytes == 0 || bytes > 0x7FFFFFFEu) return _null;
  return std::malloc(bytes);
}

void HeapFree(void* pointer) { std::free(pointer); }

// While no sink is set, formatted lines are dropped.
LogSink gTemporaryTraceSink = _null;
void* gTemporaryTraceData = _null;

namespace {

// Only the ASCII conversions the digest and compression lines use.
void Deliver(const _char* format, va_list args) {
  std::string narrow;
  // Each unit keeps only its low byte, which is lossless for ASCII formats.
  for (const _char* p = format; *p != 0; ++p) narrow += static_cast<char>(*p);
  char line[8192];
  // vsnprintf cuts a longer line at 8191 characters and still terminates it.
  std::vsnprintf(line, sizeof(line), narrow.c_str(), args);
  std::u16string wide;
  // Going through unsigned char prevents sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
  for (const char* p = line; *p != 0; ++p) wide += static_cast<_char>(static_cast<unsigned char>(*p));
  if (gTemporaryTraceSink != _null) {
    // The text belongs to a local string, so the pointer is valid only during this call.
    gTemporaryTraceSink(wide.c_str(), gTemporaryTraceData, _true);
  }
}

}  // namespace

_bool PrintTrace(const _char* format, ...) {
  va_list args;
  va_start(args, format);
  Deliver(format, args);
  va_end(args);
  return _true;
}

_bool PrintError(const _char* format, ...) { return _true; }

_bool SameLogSinks() { return _true; }

void PrintTraceAndError(const _char* format, ...) {
  va_list args;
  va_start(args, format);
  Deliver(format, args);
  va_end(args);
}

void Assert(const _char* expression, const _char* file, _long line) {}

}  // namespace Orvex
