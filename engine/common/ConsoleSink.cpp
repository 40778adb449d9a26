/*
 * Forwards the text to ConsoleWrite and reports success every time.
 */
#include "engine/common/Print.h"
#include "engine/platform/Console.h"

namespace Orvex {

_bool ConsoleSink(const _char* text, void* data, _bool newline) {
  ConsoleWrite(text, newline);
  return _true;
}

}  // namespace Orvex
