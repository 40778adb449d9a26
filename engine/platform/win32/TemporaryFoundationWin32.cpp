// TEMPORARY: minimal stand-ins for the engine foundation (text references,
// assertion report, printing, heap) so that the Win32 platform layer links
// before the foundation lands on main. Delete this file as soon as the real
// implementations are merged: duplicate symbols will point at it.
#include <windows.h>

#include <cstdio>

#include "engine/common/Assert.h"
#include "engine/common/Memory.h"
#include "engine/common/Print.h"
#include "engine/common/StringPtr.h"

namespace Orvex {

const _char kEmptyText[1] = {0};

_dword TextLength(const _char* text) {
  _dword n = 0;
  if (text != _null) {
    while (text[n] != 0) ++n;
  }
  return n;
}

_dword StringPtr::Length() const { return TextLength(mText); }

namespace {
void DebugLine(const _char* format, va_list args) {
  wchar_t buffer[8192];
  _vsnwprintf(buffer, 8191, reinterpret_cast<const wchar_t*>(format), args);
  buffer[8191] = 0;
  OutputDebugStringW(buffer);
  OutputDebugStringW(L"\r\n");
}
}  // namespace

_bool PrintTrace(const _char* format, ...) {
  va_list args;
  va_start(args, format);
  DebugLine(format, args);
  va_end(args);
  return _true;
}

_bool PrintError(const _char* format, ...) {
  va_list args;
  va_start(args, format);
  DebugLine(format, args);
  va_end(args);
  return _true;
}

_bool SameLogSinks() { return _true; }

void PrintTraceAndError(const _char* format, ...) {
  va_list args;
  va_start(args, format);
  DebugLine(format, args);
  va_end(args);
}

void Assert(const _char* expression, const _char* file, _long line) {
  PrintError(u"Build Date : %ls\r\nAssertion Failed : %ls\r\n%ls:%d", u"" __DATE__, expression, file,
             static_cast<int>(line));
}

void* HeapAllocate(_dword bytes) {
  if (bytes == 0 || bytes > 0x7FFFFFFE) return _null;
  return ::HeapAlloc(::GetProcessHeap(), 0, bytes);
}

void HeapFree(void* pointer) {
  if (pointer != _null) ::HeapFree(::GetProcessHeap(), 0, pointer);
}

}  // namespace Orvex
