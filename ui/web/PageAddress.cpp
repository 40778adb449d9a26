/*
 * Resolves a link by plain string search: the base is cut into scheme, origin and path, and the
 * way the link begins decides how much of the base is kept. Links with a path of their own or a
 * relative one go through NormalisePath, which rebuilds the path segment by segment. Nothing is
 * decoded or checked for validity.
 */
#include "ui/web/PageAddress.h"

#include <vector>

#include "engine/common/Types.h"

namespace Orvex {

namespace {

// The length of "scheme:" at the start, 0 without one.
size_t SchemeLength(const std::u16string& text) {
  // The scan stops at the first character a scheme cannot hold, so the colon in "a/b:c" is not
  // taken for one.
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c == ':') return i > 0 ? i + 1 : 0;
    _bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    _bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    if (!letter && !(i > 0 && other)) return 0;
  }
  return 0;
}

// "a/./b/../c" as "a/c"; the query stays as it is.
std::u16string NormalisePath(const std::u16string& path) {
  size_t queryAt = path.find_first_of(u"?#");
  std::u16string query = queryAt == std::u16string::npos ? u"" : path.substr(queryAt);
  std::u16string body = path.substr(0, queryAt);
  std::vector<std::u16string> segments;
  size_t start = 1;
  // The path must begin with "/", which start skips. "/a/./b/../c" builds a, then a b, then a,
  // then a c. The test includes the end so that "/a/" yields a final empty segment and keeps its
  // slash.
  while (start <= body.size()) {
    size_t end = body.find(u'/', start);
    if (end == std::u16string::npos) end = body.size();
    std::u16string segment = body.substr(start, end - start);
    _bool last = end == body.size();
    if (segment == u"..") {
      // A ".." above the root is dropped.
      if (!segments.empty()) segments.pop_back();
      // A closing ".." names a folder, so "/a/b/.." becomes "/a/".
      if (last) segments.push_back(u"");
    } else if (segment == u".") {
      if (last) segments.push_back(u"");
    } else {
      segments.push_back(segment);
    }
    start = end + 1;
  }
  std::u16string out;
  for (const std::u16string& segment : segments) out += u"/" + segment;
  if (out.empty()) out = u"/";
  return out + query;
}

}  // namespace

std::u16string ResolvePageAddress(const std::u16string& base, const std::u16string& link) {
  if (SchemeLength(link) > 0) return link;
  size_t scheme = SchemeLength(base);
  if (link.compare(0, 2, u"//") == 0) return base.substr(0, scheme) + link;
  size_t hostStart = base.compare(scheme, 2, u"//") == 0 ? scheme + 2 : scheme;
  size_t pathStart = base.find_first_of(u"/?#", hostStart);
  if (pathStart == std::u16string::npos) pathStart = base.size();
  std::u16string origin = base.substr(0, pathStart);
  if (link.empty()) return base;
  if (link[0] == '#' || link[0] == '?') {
    size_t cut = base.find(link[0] == '#' ? u'#' : u'?', pathStart);
    if (link[0] == '?' && cut == std::u16string::npos) cut = base.find(u'#', pathStart);
    return base.substr(0, cut) + link;
  }
  if (link[0] == '/') return origin + NormalisePath(link);
  std::u16string path = base.substr(pathStart);
  path = path.substr(0, path.find_first_of(u"?#"));
  size_t slash = path.rfind(u'/');
  std::u16string folder = slash == std::u16string::npos ? u"/" : path.substr(0, slash + 1);
  return origin + NormalisePath(folder + link);
}

}  // namespace Orvex
