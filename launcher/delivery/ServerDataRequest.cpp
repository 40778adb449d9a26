/*
 * Picks the game server out of a page address and builds the request address from it. ParamValue
 * and ServerId share one word search and differ in the separator they try first. ServerDataURL
 * puts the ParamValue result into the address template and the signature template alike, then
 * hashes the latter into the address. UrlHost stands apart and cuts an address down to its host.
 * No state is kept between calls.
 */
#include "launcher/delivery/ServerDataRequest.h"

#include <string>

#include "engine/common/StringEncoding.h"
#include "engine/platform/Md5.h"

namespace Orvex {

namespace {

const long kServerIdBase = 1932;
const _dword kSignatureBytes = 1023;

bool IsWordUnit(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// The word run after the first "<name><separator>" that has one.
std::u16string WordAfter(const std::u16string& url, const std::u16string& name, char16_t separator) {
  if (name.empty()) return std::u16string();
  const std::u16string key = name + separator;
  // An empty run does not end the search: in "?s=&s=12" the first "s=" yields nothing and the
  // second gives "12".
  for (size_t at = url.find(key); at != std::u16string::npos; at = url.find(key, at + 1)) {
    size_t end = at + key.size();
    while (end < url.size() && IsWordUnit(url[end])) ++end;
    if (end > at + key.size()) return url.substr(at + key.size(), end - at - key.size());
  }
  return std::u16string();
}

std::u16string Text(const String& text) { return std::u16string(text.Str(), text.Length()); }

void ReplaceEvery(std::u16string& text, const std::u16string& from, const std::u16string& to) {
  // An empty search text matches at every position, so the loop below would never end.
  if (from.empty()) return;
  // The search resumes behind the inserted text, so a value that itself contains the placeholder
  // is not expanded again.
  for (size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// The MD5 as the usual hexadecimal text: the digest's bytes in order.
std::u16string Md5Hex(const std::string& bytes) {
  const Digest digest = Md5OneShot(bytes.data(), _dword(bytes.size()));
  const _dword words[4] = {digest.mA, digest.mB, digest.mC, digest.mD};
  static const char16_t kDigits[] = u"0123456789abcdef";
  std::u16string text;
  for (_dword word : words) {
    for (int byte = 0; byte < 4; ++byte) {
      // Low byte first: the word 0x67452301 is written as "01234567".
      const _dword value = (word >> (8 * byte)) & 0xFF;
      text += kDigits[value >> 4];
      text += kDigits[value & 0xF];
    }
  }
  return text;
}

std::string Utf8(const std::u16string& text) {
  std::string bytes(kSignatureBytes + 1, '\0');
  _dword length = 0;
  StringEncoding::WideToUtf8(&bytes[0], kSignatureBytes + 1, text.c_str(), _long(text.size()), &length);
  bytes.resize(length);
  return bytes;
}

}  // namespace

String ParamValue(const String& url, const String& name, const String& altName) {
  std::u16string value = WordAfter(Text(url), Text(name), u'=');
  if (value.empty()) value = WordAfter(Text(url), Text(altName), u'=');
  return String(value.c_str());
}

String ServerId(const String& url, const String& name, const String& altName) {
  const std::u16string word = WordAfter(Text(url), Text(name), u'_');
  // The fallback value is returned as it stands, without the subtraction and even when it is not a
  // number.
  if (word.empty()) return String(WordAfter(Text(url), Text(altName), u'=').c_str());
  // Read as a decimal number: the leading digits, as far as they go.
  long number = 0;
  // The bound stops at nine digits, which still fit a 32-bit long. For example, "2000x" reads as
  // 2000 and gives "68".
  for (size_t i = 0; i < word.size() && word[i] >= u'0' && word[i] <= u'9' && number < 100000000; ++i) {
    number = number * 10 + (word[i] - u'0');
  }
  const std::string digits = std::to_string(number - kServerIdBase);
  return String(std::u16string(digits.begin(), digits.end()).c_str());
}

String ServerDataURL(const String& urlTemplate, const String& name, const String& altName, const String& pageURL,
                     const String& signTemplate) {
  std::u16string url = Text(urlTemplate);
  std::u16string value;
  if (!name.IsEmpty()) {
    value = Text(ParamValue(pageURL, name, altName));
    // An empty value also gets the prefix and becomes "S"; "12" becomes "S12", while "S12" stays.
    if (!signTemplate.IsEmpty() && value.compare(0, 1, u"S") != 0) value = u"S" + value;
    ReplaceEvery(url, u"{" + Text(name) + u"}", value);
  }
  if (!signTemplate.IsEmpty()) {
    std::u16string signature = Text(signTemplate);
    // The signature must cover the same prefixed value that went into the address, so value is
    // reused here.
    if (!name.IsEmpty()) ReplaceEvery(signature, u"{" + Text(name) + u"}", value);
    ReplaceEvery(url, u"{sign}", Md5Hex(Utf8(signature)));
  }
  return String(url.c_str());
}

String UrlHost(const String& url) {
  std::u16string text = Text(url);
  const size_t scheme = text.find(u"://");
  if (scheme == std::u16string::npos) return String();
  size_t start = scheme + 3;
  // The authority is cut off first, so an "@" or ":" in the path or query cannot be taken for part
  // of it.
  size_t end = text.find_first_of(u"/?#", start);
  if (end == std::u16string::npos) end = text.size();
  std::u16string authority = text.substr(start, end - start);
  const size_t user = authority.rfind(u'@');
  if (user != std::u16string::npos) authority.erase(0, user + 1);
  // A bracketed IPv6 host contains colons itself, so it is handled before the port cut: "[::1]:80"
  // gives "[::1]", and a missing bracket gives "".
  if (!authority.empty() && authority[0] == u'[') {
    const size_t close = authority.find(u']');
    return String(close == std::u16string::npos ? u"" : authority.substr(0, close + 1).c_str());
  }
  const size_t port = authority.find(u':');
  if (port != std::u16string::npos) authority.erase(port);
  return String(authority.c_str());
}

}  // namespace Orvex
