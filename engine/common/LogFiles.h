#pragma once

#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

// Creates the two log files in the current directory,
//   "<dir>\\<program>-<suffix>-[Trace].log" and "...[Error].log"
// (program = the program's own file name without directory and extension;
// the "-" after the suffix only when the suffix is not empty), each
// starting with the UTF-16LE byte-order mark, and installs the file sink for
// both channels and the log shutdown routine. A file that cannot be created
// leaves its channel without a file sink. True when both files are open.
_bool OpenLogFiles(StringPtr suffix);

// The log shutdown routine: closes both log files.
void CloseLogFiles();

// The sink that writes to a log file (its data is the `File`): the text as
// UTF-16LE, then "\r\n" when the line ends. Does nothing when the data is
// not an open file.
_bool FileSink(const _char* text, void* data, _bool newline);

}  // namespace Orvex
