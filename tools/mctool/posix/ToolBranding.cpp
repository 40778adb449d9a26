/*
 * Builds the branded program in memory before the file on disk is touched. The bytes pass from the
 * input stream through BrandProgramImage into branded and then to the output stream. The first
 * step that fails sets error and returns false.
 */
#include "tools/mctool/ToolBranding.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/mctool/ToolText.h"
#include "tools/mctool/pe/ProgramBranding.h"

namespace Orvex {

// The program file is read whole, rebuilt with its new resources and
// written back whole.
bool BrandProgramFile(const std::u16string& path, const BrandContents& contents, std::string& error) {
  std::ifstream in{std::filesystem::path(path), std::ios::binary};
  const std::string program((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    error = "cannot read '" + ToolUtf8(path) + "'";
    return false;
  }
  BrandedProgram branded;
  if (!BrandProgramImage(program, contents, branded, error)) return false;
  // Opening with trunc empties the file, so it waits until the rebuild has succeeded: a refused
  // image leaves the old file as it was.
  std::ofstream out{std::filesystem::path(path), std::ios::binary | std::ios::trunc};
  out.write(branded.mBytes.data(), std::streamsize(branded.mBytes.size()));
  // Flushed before the test, so that a write error still held back by buffering shows in the
  // stream's state.
  out.flush();
  if (!out) {
    error = "cannot write '" + ToolUtf8(path) + "'";
    return false;
  }
  if (branded.mSignatureDropped) {
    std::printf("the program's signature was dropped with its old bytes: sign the copy again (osslsigncode)\n");
  }
  return true;
}

}  // namespace Orvex
