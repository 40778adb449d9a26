/*
 * Connects an input and an output file to DecompressStream through two callbacks, so the data pass
 * through in pieces and are never held whole. The output is committed only after the stream has
 * ended well.
 */
#include <string>

#include "engine/storage/DecompressStream.h"
#include "tools/mctool/Commands.h"
#include "tools/mctool/ToolFiles.h"
#include "tools/mctool/ToolText.h"

namespace Orvex {

namespace {

// `data` is the pointer given beside the callback, here &in. `length` carries the size wanted in
// and the size read out.
_bool ReadPiece(void* data, void* destination, _dword& length) {
  return static_cast<ToolInputFile*>(data)->Read(destination, length, length);
}

_bool WritePiece(void* data, const void* bytes, _dword& length) {
  return static_cast<ToolOutputFile*>(data)->Write(bytes, length);
}

}  // namespace

// mctool decompress IN OUT: the plain data of IN, streamed in 64 KiB
// windows; a plain IN is copied unchanged.
int RunDecompressCommand(const ToolArguments& arguments) {
  if (arguments.size() != 2) {
    return ToolUsageError(*FindToolCommand(u"decompress"));
  }
  const std::u16string& inPath = arguments[0];
  const std::u16string& outPath = arguments[1];

  std::string error;
  ToolInputFile in;
  if (!in.Open(inPath, error)) {
    return ToolError(kToolFailed, error);
  }
  ToolOutputFile out;
  if (!out.Open(outPath, error)) {
    return ToolError(kToolFailed, error);
  }
  if (!DecompressStream(ReadPiece, &in, WritePiece, &out)) {
    return ToolError(kToolFailed, "cannot decompress '" + ToolUtf8(inPath) +
                                      "': damaged or cut short, or the output could not be written");
  }
  // Reached only with complete output; a damaged input returns above without a commit.
  if (!out.Commit(error)) {
    return ToolError(kToolFailed, error);
  }
  return kToolOk;
}

}  // namespace Orvex
