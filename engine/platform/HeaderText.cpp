/*
 * Scans to the terminating zero and refuses tabs too; empty text passes.
 */
#include "engine/platform/HeaderText.h"

namespace Orvex {

_bool IsHeaderSafe(StringPtr text) {
  for (const _char* c = text.Str(); *c != 0; ++c) {
    if (*c < 0x20 || *c == 0x7F) return _false;
  }
  return _true;
}

}  // namespace Orvex
