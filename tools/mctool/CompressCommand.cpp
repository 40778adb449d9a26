/*
 * Reads a whole file into memory, compresses it with the chosen method and writes the result
 * through ToolOutputFile, which is committed only after the write succeeded. Input that is already
 * compressed takes the same path with its own bytes.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "engine/storage/Compression.h"
#include "tools/mctool/Commands.h"
#include "tools/mctool/ToolFiles.h"
#include "tools/mctool/ToolText.h"

namespace Orvex {

// mctool compress --zip|--7z IN OUT: the engine's compressed form of IN.
// Data that already carry the header are written unchanged.
int RunCompressCommand(const ToolArguments& arguments) {
  const ToolCommand& self = *FindToolCommand(u"compress");
  if (arguments.size() != 3 || (arguments[0] != u"--zip" && arguments[0] != u"--7z")) {
    return ToolUsageError(self);
  }
  const CompressionMethod method = arguments[0] == u"--7z" ? kCompress7z : kCompressZip;
  const std::u16string& inPath = arguments[1];
  const std::u16string& outPath = arguments[2];

  std::string error;
  std::vector<_byte> data;
  if (!ReadToolFile(inPath, data, error)) {
    return ToolError(kToolFailed, error);
  }
  CompressionOutput out;
  if (!CompressBuffer(data.data(), static_cast<_dword>(data.size()), method, out)) {
    return ToolError(kToolFailed, "compressing '" + ToolUtf8(inPath) + "' failed");
  }
  // Replaced() is false when `out` holds no new form of the data. The note goes to standard error
  // and the command still succeeds.
  if (!out.Replaced()) {
    std::fprintf(stderr, "mctool: '%s' is already compressed; written unchanged\n", ToolUtf8(inPath).c_str());
  }
  // Points into `out` or `data`, so both must stay unchanged until the write is done.
  const _byte* bytes = out.Replaced() ? out.Data() : data.data();
  const _dword size = out.Replaced() ? out.Size() : static_cast<_dword>(data.size());

  ToolOutputFile file;
  // Stops at the first failing step, so Commit never follows a failed Write.
  if (!file.Open(outPath, error) || !file.Write(bytes, size) || !file.Commit(error)) {
    return ToolError(kToolFailed, error.empty() ? "cannot write '" + ToolUtf8(outPath) + "'" : error);
  }
  return kToolOk;
}

}  // namespace Orvex
