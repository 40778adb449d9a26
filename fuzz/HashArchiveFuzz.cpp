// libFuzzer target: hash archive files from outside. Opening and reading
// every item must stay within the file; opened for writing, the archive
// must take a new item, a removal and a compaction, and open again with
// the new item intact.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "engine/common/Array.h"
#include "engine/common/NamedByteBuffer.h"
#include "engine/platform/WholeFile.h"
#include "engine/storage/ArchiveName.h"
#include "engine/storage/DataStream.h"
#include "engine/storage/HashArchive.h"
#include "fuzz/QuietLog.h"

using namespace Orvex;

namespace {

// One scratch file per process, rewritten for each input and reused by all the opens of a run.
std::u16string gPath;

void ReadEverything(HashArchive& archive) {
  Array<String> names;
  ListItemNames(archive, names);
  for (const String& name : names) {
    _dword length = 0;
    Digest checksum = kZeroDigest;
    // A listed name must have item information, and its stream must report the same length; a
    // mismatch counts as a finding.
    if (!archive.GetItemInfo(name, length, checksum)) std::abort();
    IDataStream* stream = archive.OpenStream(name);
    if (stream == _null || stream->GetLength() != length) std::abort();
    NamedByteBuffer bytes;
    // The result is ignored on purpose: damaged contents may fail to read, as long as the read
    // stays in bounds.
    stream->ReadAll(bytes, _false);
    ReleaseStream(stream);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  QuietLog();
  // The process id keeps parallel fuzzing processes off each other's file.
  const std::string path = "/tmp/orvex-hash-archive-fuzz-" + std::to_string(::getpid()) + ".pak";
  gPath.assign(path.begin(), path.end());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size > (8u << 20)) return 0;
  if (!WriteWholeFile(gPath.c_str(), data, _dword(size))) std::abort();
  {
    // The scope destroys this reader before the file is opened again for writing.
    HashArchive archive(_null, u"");
    if (archive.Open(gPath.c_str(), _false, 0, 0)) ReadEverything(archive);
  }
  static const char kNew[] = "bytes written by the fuzz target";
  {
    HashArchive archive(_null, u"");
    if (!archive.Open(gPath.c_str(), _true, 0, 0)) return 0;
    Array<String> names;
    ListItemNames(archive, names);
    // Needs at least two items, so one existing item is left beside the new one.
    if (names.Count() > 1) archive.RemoveItem(names[1]);
    if (!archive.WriteItem(u"fuzz\\new", kNew, sizeof(kNew), kZeroDigest)) return 0;  // a full table
    // Once the write has been accepted, a failed compaction is a finding, not a refusal of bad
    // input.
    if (!archive.Compact()) std::abort();
  }
  HashArchive archive(_null, u"");
  if (!archive.Open(gPath.c_str(), _false, 0, 0)) std::abort();
  IDataStream* stream = archive.OpenStream(u"fuzz\\new");
  if (stream == _null) std::abort();
  NamedByteBuffer bytes;
  // sizeof counts the closing zero, so 33 bytes are expected; strings built with a length compare
  // that zero too.
  if (!stream->ReadAll(bytes, _false) || bytes.Size() != sizeof(kNew) ||
      std::string(reinterpret_cast<const char*>(bytes.Data()), bytes.Size()) != std::string(kNew, sizeof(kNew))) {
    std::abort();
  }
  ReleaseStream(stream);
  ReadEverything(archive);
  return 0;
}
