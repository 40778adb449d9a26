#include "launcher/core/ShortcutName.h"

#include "engine/common/Path.h"

namespace Orvex {

String ShortcutName(StringPtr name) {
  const _char* text = name.Str();
  const _char* start = text;
  for (const _char* at = text; *at != 0; ++at) {
    if (*at == u'\\' || *at == u'/' || *at == u':') start = at + 1;
  }
  return PathFileName(start, _true, _false);
}

}  // namespace Orvex
