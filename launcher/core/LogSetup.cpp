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

// The first line as it stands: an empty first line is the switch line, so
// a word on the second line switches nothing.
String ReadSwitchLine() {
  TextReader reader;
  String text;
  if (!ReadWholeFile(u"mc.cfg", reader) || !reader.ReadRest(text)) return String();
  _dword end = 0;
  while (end < text.Length() && text[end] != u'\r' && text[end] != u'\n') ++end;
  return text.SubString(0, end);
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
