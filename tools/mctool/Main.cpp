/*
 * Turns the command line into one command run: the first argument picks the command, the rest go
 * to its function, and what that returns becomes the exit code.
 */
#include <cstdio>

#include "tools/mctool/Commands.h"
#include "tools/mctool/ToolLog.h"
#include "tools/mctool/ToolText.h"

int main(int argc, char** argv) {
  using namespace Orvex;
  StartToolLog();
  const ToolArguments all = ToolCommandLine(argc, argv);
  if (all.empty()) {
    PrintToolHelp();
    return kToolUsage;
  }
  if (all[0] == u"--help" || all[0] == u"-h" || all[0] == u"help") {
    PrintToolHelp();
    return kToolOk;
  }
  const ToolCommand* command = FindToolCommand(all[0]);
  if (command == nullptr) {
    ToolError(kToolUsage, "unknown command '" + ToolUtf8(all[0]) + "' (see mctool --help)");
    return kToolUsage;
  }
  const ToolArguments arguments(all.begin() + 1, all.end());
  // --help wins at any place after the command name, even right behind an option that takes a
  // value.
  for (const std::u16string& argument : arguments) {
    if (argument == u"--help") {
      std::printf("usage: mctool %s %s\n  %s\n", command->mName, command->mUsage, command->mSummary);
      return kToolOk;
    }
  }
  return command->mRun(arguments);
}
