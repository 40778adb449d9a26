#include <unistd.h>

#include "engine/platform/DebugOutput.h"
#include "engine/platform/posix/Utf8Text.h"

namespace Orvex {

// Natively the debugger output is standard error, written unbuffered.
void SystemDebugOutput(const _char* text) {
  ForEachUtf8Piece(text, [](const _chara* bytes, std::size_t count) {
    while (count > 0) {
      ssize_t n = ::write(STDERR_FILENO, bytes, count);
      if (n <= 0) return;
      bytes += n;
      count -= static_cast<std::size_t>(n);
    }
  });
}

}  // namespace Orvex
