#pragma once

// Engine text (UTF-16, `_char`) handed to and taken from the wide Win32 API.
// On Windows `wchar_t` has the size and encoding of `_char`, so a cast is all
// it takes.

#include "engine/common/Types.h"

namespace Orvex {

static_assert(sizeof(wchar_t) == sizeof(_char), "engine text must match the wide API");

inline const wchar_t* Wide(const _char* text) { return reinterpret_cast<const wchar_t*>(text); }
inline wchar_t* Wide(_char* text) { return reinterpret_cast<wchar_t*>(text); }
inline const _char* EngineText(const wchar_t* text) { return reinterpret_cast<const _char*>(text); }
inline _char* EngineText(wchar_t* text) { return reinterpret_cast<_char*>(text); }

}  // namespace Orvex
