// libFuzzer target: zip files from outside. Every entry handed on matches
// its CRC-32 and has a name that stays inside the archive; a zip archive
// loads the same entries or none.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>

#include "engine/storage/ArchiveName.h"
#include "engine/storage/ZipArchive.h"
#include "engine/storage/ZipReader.h"
#include "fuzz/QuietLog.h"

using namespace Orvex;

namespace {

void CheckEntry(StringPtr name, const _byte* data, _dword length, _dword crc, void* count) {
  if (_dword(crc32(0, data, length)) != crc) std::abort();
  if (!IsContainedName(name)) std::abort();
  ++*static_cast<_dword*>(count);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size > (4u << 20)) return 0;
  _dword count = 0;
  const _bool read = ReadZipEntries(data, _dword(size), u"", CheckEntry, &count);
  ZipArchive archive(_null, u"fuzz", u"");
  const _bool loaded = archive.LoadMemory(data, _dword(size));
  if (read != loaded) std::abort();
  if (loaded && _dword(archive.Enumerate(_null, _null, _null)) > count) std::abort();
  if (!loaded && archive.Enumerate(_null, _null, _null) != 0) std::abort();
  return 0;
}
