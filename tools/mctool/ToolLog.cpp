/*
 * Routes the engine's print output through a sink that writes it to standard error as UTF-8,
 * ending a line only when the engine asks for it.
 */
#include "tools/mctool/ToolLog.h"

#include <cstdio>
#include <string>

#include "engine/common/Print.h"
#include "tools/mctool/ToolText.h"

namespace Orvex {

namespace {

_bool StandardErrorSink(const _char* text, void*, _bool newline) {
  std::fputs(ToolUtf8(std::u16string(text)).c_str(), stderr);
  if (newline) {
    std::fputc('\n', stderr);
  }
  return _true;
}

}  // namespace

void StartToolLog() {
  SetPrintTimestamps(_false);
  SetLogSinks(StandardErrorSink, _null);
}

}  // namespace Orvex
