/*
 * Converts argv to the tool's argument list without argv[0], so argv[1] becomes argument 0.
 */
#include "engine/common/Memory.h"
#include "engine/common/StringEncoding.h"
#include "tools/mctool/ToolText.h"

namespace Orvex {

// Arguments arrive as UTF-8.
ToolArguments ToolCommandLine(int argc, char** argv) {
  ToolArguments arguments;
  for (int i = 1; i < argc; ++i) {
    _char* text = StringEncoding::Utf8ToWide(_null, 0, argv[i]);
    // A null text still adds an empty argument, which keeps the later ones in their places.
    arguments.emplace_back(text != _null ? text : u"");
    HeapFree(text);
  }
  return arguments;
}

}  // namespace Orvex
