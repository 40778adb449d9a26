/*
 * Picks name and value pairs out of the elements PageMarkup has parsed, appending them to the
 * caller's list, and tests frame addresses against prefixes.
 */
#include "ui/web/PageParams.h"

#include "ui/web/PageMarkup.h"

namespace Orvex {

namespace {

std::u16string Trimmed(const std::u16string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  // Cutting comes after trimming, so leading blanks do not use up the limit.
  return text.substr(begin, end - begin).substr(0, kPageParamUnits);
}

std::u16string Lower(std::u16string text) {
  for (_char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<_char>(c + 32);
  }
  return text;
}

}  // namespace

void ReadElementParams(const PageMarkup& markup, const std::u16string& tag, std::vector<PageParam>& params) {
  std::u16string wanted = Lower(tag);
  for (const MarkupElement& element : markup.Elements()) {
    if (element.mTag != wanted) continue;
    const std::u16string* name = element.Attribute(u"name");
    const std::u16string* value = element.Attribute(u"value");
    // Only a missing attribute skips the element; an empty one still makes a pair.
    if (name == _null || value == _null) continue;
    params.push_back({Trimmed(*name), Trimmed(*value)});
  }
}

_bool IsAllowedFrameAddress(const std::u16string& address, const std::vector<std::u16string>& prefixes) {
  for (const std::u16string& prefix : prefixes) {
    // An empty prefix would match every address, so it is passed over. With no prefixes nothing is
    // allowed.
    if (!prefix.empty() && address.compare(0, prefix.size(), prefix) == 0) return _true;
  }
  return _false;
}

}  // namespace Orvex
