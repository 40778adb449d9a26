#pragma once

// The character set of a fetched page: its byte-order mark, else the
// charset its markup declares, else UTF-8 when the bytes are valid UTF-8,
// else the system ANSI code page. Decoding never falls back to the system
// code page for a page that says what it is.

#include <string>

#include "engine/common/Types.h"

namespace Orvex {

// Code page numbers as the platform names them.
constexpr _dword kCodePageAnsi = 0;
constexpr _dword kCodePageUtf16 = 1200;
constexpr _dword kCodePageUtf16Big = 1201;
constexpr _dword kCodePageLatin1 = 28591;
constexpr _dword kCodePageUtf8 = 65001;

// The code page of a charset name (case-insensitive), 0 when unknown.
_dword CodePageOfCharset(const std::string& name);

// The charset declared in the first 4,096 bytes ("charset=" of a meta
// element), lower-cased; "" when none.
std::string DeclaredCharset(const std::string& bytes);

// The code page to decode these bytes with (see above). An unknown
// declared name is logged and detection goes on.
_dword DetectPageCodePage(const std::string& bytes);

// The bytes as text in that code page; a byte-order mark is dropped.
std::u16string DecodePageBytes(const std::string& bytes, _dword codePage);

// The platform's conversion of a code page other than the ones above;
// false when the platform has no such code page.
_bool CodePageToText(_dword codePage, const std::string& bytes, std::u16string& text);

}  // namespace Orvex
