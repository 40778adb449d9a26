// libFuzzer target: manifests from outside, in either form. Whatever loads
// is written in both forms, and each reads back into the same entries.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/common/NamedByteBuffer.h"
#include "engine/platform/WholeFile.h"
#include "engine/storage/ResourceManifest.h"
#include "fuzz/QuietLog.h"

using namespace Orvex;

namespace {

std::u16string gText;
std::u16string gBinary;

struct Row {
  std::u16string name, package;
  _dword length;
  _long offset;
  Digest md5;
  bool operator==(const Row& o) const {
    return name == o.name && package == o.package && length == o.length && offset == o.offset && md5 == o.md5;
  }
};

std::vector<Row> Rows(const ResourceManifest& manifest) {
  std::vector<Row> rows;
  manifest.Enumerate(
      [](StringPtr name, _dword length, _long offset, const Digest& md5, StringPtr package, void* out, void*) {
        static_cast<std::vector<Row>*>(out)->push_back(Row{name.Str(), package.Str(), length, offset, md5});
      },
      &rows, _null);
  return rows;
}

void ReadBack(const std::u16string& path, const ResourceManifest& original) {
  NamedByteBuffer bytes;
  ResourceManifest again;
  if (!ReadWholeFile(path.c_str(), bytes)) std::abort();
  again.LoadText(bytes);
  // Entries replaced while reading leave their package and size behind, so
  // a copy may list fewer packages and a smaller total, never more.
  if (!(Rows(again) == Rows(original)) || again.GetTotalSize() > original.GetTotalSize() ||
      again.GetPackageCount() > original.GetPackageCount()) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  QuietLog();
  const std::string base = "/tmp/orvex-manifest-fuzz-" + std::to_string(::getpid());
  gText.assign(base.begin(), base.end());
  gBinary = gText + u".bin";
  gText += u".txt";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  ByteBuffer buffer;
  buffer.Attach(data, _dword(size), _false);
  ResourceManifest manifest;
  manifest.SetEntry(u"before", 1, -1, kZeroDigest, u"");
  const std::vector<Row> before = Rows(manifest);
  manifest.LoadText(buffer);
  ResourceManifest binary;
  binary.LoadBinary(buffer);
  if (Rows(manifest) == before) return 0;  // refused: nothing changed
  if (!manifest.SaveText(gText.c_str()) || !manifest.SaveBinary(gBinary.c_str())) std::abort();
  ReadBack(gText, manifest);
  ReadBack(gBinary, manifest);
  return 0;
}
