#pragma once

#include <string>
#include <vector>

namespace Orvex {

// The operator tool's arguments after the command name, as engine text.
using ToolArguments = std::vector<std::u16string>;

// Exit codes of every command.
constexpr int kToolOk = 0;
constexpr int kToolFailed = 1;  // the work could not be done; OUT is left as it was
constexpr int kToolUsage = 2;   // wrong arguments

struct ToolCommand {
  const char* mName;
  const char* mUsage;    // the arguments, e.g. "FILE"
  const char* mSummary;  // one line for --help
  int (*mRun)(const ToolArguments& arguments);
};

// One file per command; add the command to the table in Commands.cpp.
int RunDigestCommand(const ToolArguments& arguments);
int RunCompressCommand(const ToolArguments& arguments);
int RunDecompressCommand(const ToolArguments& arguments);
int RunFetchCommand(const ToolArguments& arguments);
int RunPackCommand(const ToolArguments& arguments);
int RunUnpackCommand(const ToolArguments& arguments);
int RunListCommand(const ToolArguments& arguments);
int RunManifestCommand(const ToolArguments& arguments);
int RunSyncCommand(const ToolArguments& arguments);
int RunVerifyLoaderCommand(const ToolArguments& arguments);
int RunPublishCommand(const ToolArguments& arguments);
int RunPublishLoaderCommand(const ToolArguments& arguments);

// The table, in the order --help lists it.
const std::vector<ToolCommand>& ToolCommands();
const ToolCommand* FindToolCommand(const std::u16string& name);

// "mctool: <message>" on standard error; returns `code`.
int ToolError(int code, const std::string& message);
// The usage line of one command on standard error; returns kToolUsage.
int ToolUsageError(const ToolCommand& command);
void PrintToolHelp();

}  // namespace Orvex
