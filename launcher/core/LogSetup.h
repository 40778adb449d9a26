#pragma once

#include "engine/common/String.h"
#include "engine/common/Types.h"

namespace Orvex {

// Where the launcher's log lines go after start-up has read mc.cfg.
enum class LogChoice {
  kUnchanged,  // the default sinks (the debugger output)
  kConsole,    // the console sink for both channels
  kFiles,      // the log files "…-mc<process id>-[Trace].log" and "…[Error].log"
};

// The first line of mc.cfg (ANSI, UTF-8 or UTF-16) in the current
// directory asks for logs with the case-sensitive word "mclog". Logging is
// never switched on while a debugger is attached. "[ORVEX-DEBUG]" equal to
// "YES" sends both channels to standard output; otherwise the log files are
// opened in the current directory.
LogChoice SetUpLogging();

// The first line of mc.cfg in the current directory ("" when it cannot be read).
String ReadSwitchLine();

}  // namespace Orvex
