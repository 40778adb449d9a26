#pragma once

// Starting programs: plainly, through the shell, and elevated. Every start
// goes through the wide API, so paths outside the ANSI code page work, and
// none of them waits for the started program.

#include "engine/common/StringPtr.h"

namespace Orvex {

class Process {
 public:
  // Creates a process from a whole command line (no separate program name),
  // without inherited handles, with a Unicode environment block and without
  // the busy-cursor feedback. An empty directory keeps the caller's current
  // directory. The result says whether the process was created.
  static _bool Start(StringPtr commandLine, StringPtr directory);

  // Like Start, for a program named by its path: the path is given to the
  // system as the program (nothing is searched for) and quoted in the
  // command line, followed by one space and the arguments. A bare file name
  // ("regsvr32.exe") means the program of that name in the system directory.
  static _bool StartProgram(StringPtr program, StringPtr arguments, StringPtr directory);

  // Shell execution with the default verb, shown normally.
  static _bool Run(StringPtr file, StringPtr parameters);

  // Shell execution with the verb "runas" on systems of major version 6 or
  // later and "open" before, window hidden; false when the version cannot
  // be read.
  static _bool RunElevated(StringPtr file, StringPtr parameters);
  static const _char* ElevationVerb(_dword majorVersion);

  // Splits the command line, quotes the first token as the file and each
  // further token as a parameter, and executes it with the verb "open",
  // shown normally. A command line without any token reports
  // "IsIndexValid( index )" and returns false.
  static _bool OpenCommandLine(StringPtr commandLine);
};

}  // namespace Orvex
