#include "launcher/delivery/LoaderAddress.h"

#include <string>

#include "engine/platform/FileSystem.h"

namespace Orvex {

namespace {

const char16_t kVersionQuery[] = u"pv=10004";

// Where the parts of an address's authority lie: [hostBegin, hostEnd) is the
// host (brackets and all for IPv6), [hostEnd, portEnd) the ":port" or
// nothing.
struct Authority {
  bool found = false;
  size_t hostBegin = 0;
  size_t hostEnd = 0;
  size_t portEnd = 0;
};

std::u16string Trimmed(const String& url) {
  std::u16string text(url.Str(), url.Length());
  const size_t first = text.find_first_not_of(u" \t");
  if (first == std::u16string::npos) return std::u16string();
  const size_t last = text.find_last_not_of(u" \t");
  return text.substr(first, last - first + 1);
}

Authority FindAuthority(const std::u16string& text) {
  Authority authority;
  const size_t scheme = text.find(u"://");
  if (scheme == std::u16string::npos || scheme == 0) return authority;
  const size_t begin = scheme + 3;
  size_t end = text.find_first_of(u"/?#", begin);
  if (end == std::u16string::npos) end = text.size();
  // The backward search starts at the authority's last character, so an "@" in the path or query
  // is not taken for the end of user information.
  const size_t user = text.rfind(u'@', end == 0 ? 0 : end - 1);
  size_t host = user != std::u16string::npos && user >= begin ? user + 1 : begin;
  size_t hostEnd = end;
  // An IPv6 host contains colons itself, so its end is the closing bracket and not the first
  // colon.
  if (host < end && text[host] == u'[') {
    const size_t close = text.find(u']', host);
    if (close == std::u16string::npos || close >= end) return authority;
    hostEnd = close + 1;
  } else {
    const size_t colon = text.find(u':', host);
    if (colon != std::u16string::npos && colon < end) hostEnd = colon;
  }
  if (hostEnd == host) return authority;
  authority.found = true;
  authority.hostBegin = host;
  authority.hostEnd = hostEnd;
  authority.portEnd = end;
  return authority;
}

bool IsDefaultPort(const std::u16string& text, const std::u16string& port) {
  std::u16string scheme = text.substr(0, text.find(u"://"));
  for (char16_t& c : scheme) {
    if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
  }
  return (scheme == u"http" && port == u"80") || (scheme == u"https" && port == u"443");
}

}  // namespace

_bool LocalLoaderPath(const String& source, String& path) {
  path = u"";
  if (!source.StartsWith(u"local:", _false)) return _false;
  const _char* rest = source.Str() + 6;
  if (rest[0] == u'/' && rest[1] == u'/') {
    path = rest + 2;
  } else if (rest[0] == u'\\') {
    path = rest + 1;
    // For local:\\\srv\a.lod the candidates are \\srv\a.lod, already in path, and \srv\a.lod; the
    // first stays only when it alone names a file.
    if (rest[1] == u'\\' && (FileExists(rest + 2) || !FileExists(path))) path = rest + 2;
  } else {
    return _false;
  }
  return _true;
}

String LoaderHostHeader(const String& url) {
  const std::u16string text = Trimmed(url);
  const Authority authority = FindAuthority(text);
  if (!authority.found) return String();
  std::u16string host = text.substr(authority.hostBegin, authority.hostEnd - authority.hostBegin);
  if (authority.portEnd > authority.hostEnd + 1) {
    const std::u16string port = text.substr(authority.hostEnd + 1, authority.portEnd - authority.hostEnd - 1);
    if (!IsDefaultPort(text, port)) host += u":" + port;
  }
  // A line break in the page's address would start a header of its own.
  for (char16_t c : host) {
    if (c < 0x20 || c == 0x7F) return String();
  }
  return String(host.c_str());
}

String MirrorAddress(const String& url, const String& mirror) {
  std::u16string text = Trimmed(url);
  const Authority authority = FindAuthority(text);
  const std::u16string replacement = Trimmed(mirror);
  if (!authority.found || replacement.empty()) return url;
  // "host:port" and "[v6]:port" name a port; a bare "[v6]" does not.
  const size_t close = replacement.rfind(u']');
  const size_t colon = replacement.rfind(u':');
  const bool namesPort = colon != std::u16string::npos && (close == std::u16string::npos || colon > close) &&
                         (replacement[0] == u'[' || replacement.find(u':') == colon);
  const size_t end = namesPort ? authority.portEnd : authority.hostEnd;
  text.replace(authority.hostBegin, end - authority.hostBegin, replacement);
  return String(text.c_str());
}

String WithLoaderVersion(const String& url) {
  std::u16string text(url.Str(), url.Length());
  const size_t fragment = text.find(u'#');
  const size_t end = fragment == std::u16string::npos ? text.size() : fragment;
  const size_t query = text.find(u'?');
  std::u16string added = query != std::u16string::npos && query < end ? u"&" : u"?";
  if (query != std::u16string::npos && query + 1 == end) added.clear();
  added += kVersionQuery;
  text.insert(end, added);
  return String(text.c_str());
}

}  // namespace Orvex
