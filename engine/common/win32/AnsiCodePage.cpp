/*
 * Converts between engine text and the system ANSI code page with explicit lengths, so no
 * terminator is needed or added. An outSize of 0 passes a null buffer and gets the required length
 * back.
 */
#include "engine/common/AnsiCodePage.h"

#include <windows.h>

namespace Orvex {

// The system conversion with CP_ACP. Engine text has wchar_t's size and
// encoding on Windows.
_dword AnsiFromWide(const _char* source, _dword count, _chara* out, _dword outSize) {
  if (count == 0) {
    return 0;
  }
  const int n = WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<const wchar_t*>(source),
                                    int(count), outSize != 0 ? out : nullptr, int(outSize),
                                    nullptr, nullptr);
  // A buffer that is too small makes the call fail and gives 0, not a shortened text.
  return n > 0 ? _dword(n) : 0;
}

_dword WideFromAnsi(const _chara* source, _dword count, _char* out, _dword outSize) {
  if (count == 0) {
    return 0;
  }
  const int n = MultiByteToWideChar(CP_ACP, 0, source, int(count),
                                    outSize != 0 ? reinterpret_cast<wchar_t*>(out) : nullptr,
                                    int(outSize));
  return n > 0 ? _dword(n) : 0;
}

}  // namespace Orvex
