#include "ui/web/PageCharset.h"

#include <cctype>
#include <string_view>

#include "engine/common/Memory.h"
#include "engine/common/Print.h"
#include "engine/common/StringEncoding.h"

namespace Orvex {

namespace {

constexpr size_t kDeclarationWindow = 4096;

struct CharsetName {
  const char* mName;
  _dword mCodePage;
};

// Names must be in lower case here, since the lookup lowers the asked name and then compares
// exactly.
constexpr CharsetName kCharsets[] = {
    {"utf-8", kCodePageUtf8},        {"utf8", kCodePageUtf8},
    {"utf-16", kCodePageUtf16},      {"utf-16le", kCodePageUtf16},
    {"utf-16be", kCodePageUtf16Big}, {"iso-8859-1", kCodePageLatin1},
    {"latin1", kCodePageLatin1},     {"us-ascii", kCodePageLatin1},
    {"windows-1252", 1252},          {"gbk", 936},
    {"gb2312", 936},                 {"x-gbk", 936},
    {"gb18030", 54936},              {"big5", 950},
    {"shift_jis", 932},              {"euc-jp", 20932},
    {"euc-kr", 949},                 {"koi8-r", 20866},
};

std::string Lower(std::string text) {
  // The cast matters: tolower is undefined for the negative values that bytes from 0x80 up have in
  // a signed char.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

_bool IsValidUtf8(const std::string& bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    // The lead byte tells how many bytes follow; 9 marks a byte that cannot lead. For 0xE4, the
    // top four bits are 14, so two must follow.
    size_t follow = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 9;
    // 0xC0 and 0xC1 could only begin overlong forms, and a lead above 0xF4 would pass the end of
    // Unicode.
    if (follow == 9 || c == 0xC0 || c == 0xC1 || c > 0xF4) return _false;
    // A sequence cut off by the end of the bytes makes the whole text invalid. The test also keeps
    // the loop below from reading past the end.
    if (i + follow >= bytes.size() && follow != 0) return _false;
    for (size_t k = 1; k <= follow; ++k) {
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return _false;
    }
    i += follow + 1;
  }
  return _true;
}

std::u16string Latin1(std::string_view bytes) {
  std::u16string text;
  text.reserve(bytes.size());
  for (char c : bytes) text += static_cast<_char>(static_cast<unsigned char>(c));
  return text;
}

std::u16string Utf16(std::string_view bytes, _bool bigEndian) {
  std::u16string text;
  text.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    unsigned a = static_cast<unsigned char>(bytes[i]);
    unsigned b = static_cast<unsigned char>(bytes[i + 1]);
    text += static_cast<_char>(bigEndian ? (a << 8 | b) : (b << 8 | a));
  }
  return text;
}

// A converter that allocates the result (null destination).
template <typename Convert>
std::u16string Allocated(std::string_view bytes, Convert convert) {
  if (bytes.empty()) return std::u16string();
  _dword length = 0;
  _char* out = convert(_null, 0, bytes.data(), static_cast<_long>(bytes.size()), &length, _null);
  if (out == _null) return std::u16string();
  std::u16string text(out, length);
  HeapFree(out);
  return text;
}

}  // namespace

_dword CodePageOfCharset(const std::string& name) {
  std::string lower = Lower(name);
  for (const CharsetName& entry : kCharsets) {
    if (lower == entry.mName) return entry.mCodePage;
  }
  return 0;
}

std::string DeclaredCharset(const std::string& bytes) {
  std::string head = Lower(bytes.substr(0, kDeclarationWindow));
  size_t at = 0;
  while ((at = head.find("charset", at)) != std::string::npos) {
    size_t i = at + 7;
    // Moving the search position on first lets every continue below go to the next occurrence
    // instead of finding this one again.
    at = i;
    while (i < head.size() && (head[i] == ' ' || head[i] == '\t')) ++i;
    // The word without "=" is ordinary text or script, so the search goes on.
    if (i >= head.size() || head[i] != '=') continue;
    ++i;
    while (i < head.size() && (head[i] == ' ' || head[i] == '"' || head[i] == '\'')) ++i;
    size_t end = i;
    // The name ends at the first character outside this set: charset="gbk"> gives gbk, stopping at
    // the closing quote.
    while (end < head.size() && (std::isalnum(static_cast<unsigned char>(head[end])) || head[end] == '-' ||
                                 head[end] == '_' || head[end] == ':' || head[end] == '.')) {
      ++end;
    }
    if (end > i) return head.substr(i, end - i);
  }
  return std::string();
}

_dword DetectPageCodePage(const std::string& bytes) {
  // Byte-order marks are tested first, so they win over whatever the markup declares.
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return kCodePageUtf8;
  if (bytes.size() >= 2 && bytes.compare(0, 2, "\xFF\xFE") == 0) return kCodePageUtf16;
  if (bytes.size() >= 2 && bytes.compare(0, 2, "\xFE\xFF") == 0) return kCodePageUtf16Big;
  std::string declared = DeclaredCharset(bytes);
  if (!declared.empty()) {
    _dword codePage = CodePageOfCharset(declared);
    // A page declared as UTF-16 but read as bytes here is ASCII-compatible.
    if (codePage == kCodePageUtf16 || codePage == kCodePageUtf16Big) codePage = 0;
    // Here 0 means no usable declaration, although it is also the value of kCodePageAnsi; such a
    // page goes on to the UTF-8 test.
    if (codePage != 0) return codePage;
    std::u16string name = Latin1(declared);
    PrintTrace(u"[MC] Page charset unknown: %ls", reinterpret_cast<const _char*>(name.c_str()));
  }
  // Plain ASCII and an empty page pass as UTF-8, so the system code page is left for bytes that
  // break its rules.
  return IsValidUtf8(bytes) ? kCodePageUtf8 : kCodePageAnsi;
}

std::u16string DecodePageBytes(const std::string& bytes, _dword codePage) {
  // A view past the byte-order mark: the page's bytes are not copied.
  std::string_view body = bytes;
  if (codePage == kCodePageUtf8 && body.compare(0, 3, "\xEF\xBB\xBF") == 0) body.remove_prefix(3);
  if ((codePage == kCodePageUtf16 || codePage == kCodePageUtf16Big) && body.size() >= 2 &&
      (body.compare(0, 2, "\xFF\xFE") == 0 || body.compare(0, 2, "\xFE\xFF") == 0)) {
    body.remove_prefix(2);
  }
  switch (codePage) {
    case kCodePageUtf8:
      return Allocated(body, StringEncoding::Utf8ToWide);
    case kCodePageUtf16:
      return Utf16(body, _false);
    case kCodePageUtf16Big:
      return Utf16(body, _true);
    case kCodePageLatin1:
      return Latin1(body);
    case kCodePageAnsi:
      return Allocated(body, StringEncoding::AnsiToWide);
    default:
      break;
  }
  std::u16string text;
  if (CodePageToText(codePage, std::string(body), text)) return text;
  PrintTrace(u"[MC] Page code page %u not available, read as Latin-1", codePage);
  return Latin1(body);
}

}  // namespace Orvex
