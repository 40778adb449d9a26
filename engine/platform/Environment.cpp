#include "engine/platform/Environment.h"

#include "engine/common/StringFormatter.h"

namespace Orvex {

_bool SetEnvironmentNumber(StringPtr name, _dword value) {
  _char text[16];
  return SetEnvironmentText(name, StringFormatter::FormatBuffer(text, 16, u"%.8x", value));
}

}  // namespace Orvex
