#include <cstdio>

#include "engine/platform/Console.h"
#include "engine/platform/posix/Utf8Text.h"

namespace Orvex {

// The system character set here is UTF-8.
void ConsoleWrite(const _char* text, _bool newline) {
  ForEachUtf8Piece(text, [](const _chara* bytes, std::size_t count) { std::fwrite(bytes, 1, count, stdout); });
  if (newline) std::fputc('\n', stdout);
  std::fflush(nullptr);
}

}  // namespace Orvex
