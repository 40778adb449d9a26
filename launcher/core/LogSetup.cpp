#include "launcher/core/LogSetup.h"

#include "engine/common/LogFiles.h"
#include "engine/common/Print.h"
#include "engine/common/StringFormatter.h"
#include "engine/common/TextReader.h"
#include "engine/platform/DebuggerCheck.h"
#include "engine/platform/Environment.h"
#include "engine/platform/ProcessInfo.h"
#include "engine/platform/WholeFile.h"

namespace Orvex {

String ReadSwitchLine() {
  TextReader reader;
  String line;
  if (ReadWholeFile(u"mc.cfg", reader)) reader.ReadLine(line);
  return line;
}

LogChoice SetUpLogging() {
  if (ReadSwitchLine().IndexOf(u"mclog") < 0 || IsDebuggerAttached()) return LogChoice::kUnchanged;
  String debug;
  if (ReadEnvironment(u"[ORVEX-DEBUG]", debug) && debug == u"YES") {
    SetLogSinks(ConsoleSink, _null);
    return LogChoice::kConsole;
  }
  _char suffix[16];
  OpenLogFiles(StringFormatter::FormatBuffer(suffix, 16, u"mc%u", ProcessId()));
  return LogChoice::kFiles;
}

}  // namespace Orvex
