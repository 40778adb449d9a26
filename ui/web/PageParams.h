#pragma once

// The parameter elements of a page: (name, value) pairs collected directly
// in document order, never joined into one text and split again, so a value
// holding a line break or a long value cannot shift the pairs after it.

#include <string>
#include <vector>

#include "engine/common/Types.h"

namespace Orvex {

class PageMarkup;

struct PageParam {
  std::u16string mName;
  std::u16string mValue;
};

// Each name and value is cut to this many units.
constexpr size_t kPageParamUnits = 8192;

// Every element with the tag (case-insensitive) that has both a "name" and
// a "value" attribute adds its pair, blanks and tabs trimmed at both ends.
void ReadElementParams(const PageMarkup& markup, const std::u16string& tag, std::vector<PageParam>& params);

// A frame's parameters count only when its address starts with one of the
// prefixes (case-sensitive); the top page's always count.
_bool IsAllowedFrameAddress(const std::u16string& address, const std::vector<std::u16string>& prefixes);

}  // namespace Orvex
