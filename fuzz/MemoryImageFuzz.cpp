// libFuzzer target: memory-archive images from outside. A loaded archive's
// items have names that stay inside it and read back whole; a refused image
// adds nothing.
#include <cstdint>
#include <cstdlib>

#include "engine/common/Array.h"
#include "engine/common/NamedByteBuffer.h"
#include "engine/storage/ArchiveName.h"
#include "engine/storage/DataStream.h"
#include "engine/storage/MemArchive.h"
#include "fuzz/QuietLog.h"

using namespace Orvex;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size > (4u << 20)) return 0;
  MemArchive archive(_null, u"fuzz", u"");
  if (!archive.Load(data, _dword(size))) {
    if (archive.Enumerate(_null, _null, _null) != 0) std::abort();
    return 0;
  }
  Array<String> names;
  ListItemNames(archive, names);
  for (const String& name : names) {
    if (!IsContainedName(name)) std::abort();
    _dword length = 0;
    Digest checksum = kZeroDigest;
    if (!archive.GetItemInfo(name, length, checksum)) std::abort();
    IDataStream* stream = archive.OpenStream(name);
    NamedByteBuffer bytes;
    if (stream == _null || !stream->ReadAll(bytes, _false) || bytes.Size() != length) std::abort();
    ReleaseStream(stream);
  }
  return 0;
}
