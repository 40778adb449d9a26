#pragma once

#include "engine/common/Types.h"

// The system ANSI code page, for StringEncoding. Implemented per platform
// (win32/: the system conversion; posix/: Latin-1).
namespace Orvex {

// Converts count units. With outSize 0 only measures; otherwise writes at
// most outSize bytes. Returns the bytes of the converted text (no NUL).
_dword AnsiFromWide(const _char* source, _dword count, _chara* out, _dword outSize);

// Converts count bytes. With outSize 0 only measures; otherwise writes at
// most outSize units. Returns the units of the converted text (no NUL).
_dword WideFromAnsi(const _chara* source, _dword count, _char* out, _dword outSize);

}  // namespace Orvex
