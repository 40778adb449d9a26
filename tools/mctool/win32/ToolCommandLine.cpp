#include <windows.h>
#include <shellapi.h>

#include "engine/platform/win32/WideText.h"
#include "tools/mctool/ToolText.h"

namespace Orvex {

// The wide command line, so that file names outside the ANSI code page
// arrive intact.
ToolArguments ToolCommandLine(int, char**) {
  ToolArguments arguments;
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) {
    return arguments;
  }
  for (int i = 1; i < count; ++i) {
    arguments.emplace_back(EngineText(wide[i]));
  }
  ::LocalFree(wide);
  return arguments;
}

}  // namespace Orvex
