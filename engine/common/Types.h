#pragma once

// The engine's basic names. Text is UTF-16 everywhere: one code unit is a
// `_char` (char16_t), which on Windows has the size and encoding of wchar_t,
// so the Win32 layer passes engine text to the wide API with a cast
// (engine/platform/win32/WideText.h). Literals are written u"...".
// The native build uses the same type, so engine code never depends on the
// size of wchar_t and the C library's wide routines are never used on text.

#include <cstddef>
#include <cstdint>

namespace Orvex {

using _byte = std::uint8_t;
using _word = std::uint16_t;
using _dword = std::uint32_t;
using _qword = std::uint64_t;
using _tiny = std::int8_t;
using _short = std::int16_t;
using _long = std::int32_t;
using _large = std::int64_t;
using _float = float;
using _double = double;
using _bool = bool;
using _char = char16_t;
using _chara = char;
using _void = void;
using _handle = void*;

constexpr std::nullptr_t _null = nullptr;
constexpr bool _true = true;
constexpr bool _false = false;

}  // namespace Orvex
