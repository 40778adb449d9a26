// libFuzzer target: program files handed to mctool brand. A program is
// branded or refused with a reason; a branded copy reads back with the new
// resource, the same other resources and a checksum that holds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/platform/ImageChecksum.h"
#include "tools/mctool/pe/ProgramBranding.h"
#include "tools/mctool/pe/ProgramImage.h"
#include "tools/mctool/pe/ResourceTree.h"

using namespace Orvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string program(reinterpret_cast<const char*>(data), size);
  BrandContents contents;
  contents.mResources = {{u"LOGO.PNG", "logo"}};
  BrandedProgram branded;
  std::string error;
  if (!BrandProgramImage(program, contents, branded, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  ProgramImage before, after;
  ResourceTree old, now;
  if (!before.Read(program, error) || !old.Read(before, error) || !after.Read(branded.mBytes, error) ||
      !now.Read(after, error)) {
    std::fprintf(stderr, "a branded copy does not read back: %s\n", error.c_str());
    std::abort();
  }
  old.Put(ResourceKey::Named(u"ORVEXRES"), ResourceKey::Named(u"LOGO.PNG"), 0, "logo");
  if (!(old == now)) std::abort();
  if (!ImageChecksumHolds(reinterpret_cast<const uint8_t*>(branded.mBytes.data()), uint32_t(branded.mBytes.size()))) {
    std::abort();
  }
  return 0;
}
