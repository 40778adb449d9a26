#include <clocale>
#include <cstdio>

#include "engine/platform/Console.h"
#include "engine/platform/win32/WideText.h"

namespace Orvex {

// The narrow stream converts the text to the system code page (the locale
// set here), as a console expects.
void ConsoleWrite(const _char* text, _bool newline) {
  std::setlocale(LC_CTYPE, "");
  std::printf("%ls", Wide(text));
  if (newline) std::printf("\n");
  std::fflush(nullptr);
}

}  // namespace Orvex
