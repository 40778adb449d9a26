#pragma once

// Command-line text for the wide process and shell API of this layer.
// Programs read their arguments back with the standard argument parser
// (CommandLineToArgvW and the C runtime's), so arguments are quoted the way
// that parser expects, and a program path is always quoted so that blanks in
// it cannot split it into another program plus arguments.

#include "engine/common/Array.h"
#include "engine/common/String.h"

namespace Orvex {

class CommandLineText {
 public:
  // Splits like the engine's command-line splitter: blanks (space, tab)
  // outside quotes end a token, a double quote toggles quoting and is
  // dropped, empty tokens are never produced.
  static Array<String> Split(StringPtr text);

  // Appends the argument in double quotes so that the standard parser reads
  // it back unchanged: embedded quotes are escaped, and backslashes that end
  // up before a quote are doubled.
  static void AppendQuoted(String& out, StringPtr argument);

  // "\"program\" arguments": the quoted program path, one space, the
  // arguments as given. False when the path itself holds a double quote,
  // which no file name can.
  static _bool ProgramCommand(StringPtr program, StringPtr arguments, String& out);

  // The shell form of a command line: the first token in quotes as the file,
  // and each following token as a space and the quoted token. False when
  // the text holds no token.
  static _bool ShellCommand(StringPtr commandLine, String& file, String& parameters);
};

}  // namespace Orvex
