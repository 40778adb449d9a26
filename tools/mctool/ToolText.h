#pragma once

#include <string>

#include "tools/mctool/Commands.h"

namespace Orvex {

// The process's arguments as engine text (UTF-16), program name dropped.
ToolArguments ToolCommandLine(int argc, char** argv);

// ASCII literal to engine text.
std::u16string ToolText(const char* ascii);

// Engine text to UTF-8, for messages.
std::string ToolUtf8(const std::u16string& text);

}  // namespace Orvex
