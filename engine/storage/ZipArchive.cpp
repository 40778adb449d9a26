/*
 * Fills an in-memory item table from a zip file. LoadFile reads the file and passes it to
 * LoadMemory, which gathers entries in a staging table through the StageEntry callback and moves
 * them into the archive after the whole read succeeds.
 */
#include "engine/storage/ZipArchive.h"

#include "engine/common/NamedByteBuffer.h"
#include "engine/common/Path.h"
#include "engine/platform/WholeFile.h"
#include "engine/storage/ArchiveName.h"
#include "engine/storage/ZipReader.h"

namespace Orvex {

namespace {

struct Staging {
  MemoryItemTable mItems;
  const String* mArchiveName;
  const String* mExtension;
};

// The entry's bytes belong to the reader and end with the read, so the table needs its own copy.
void StageEntry(StringPtr name, const _byte* data, _dword length, _dword crc, void* staging) {
  Staging& s = *static_cast<Staging*>(staging);
  s.mItems.Write(ItemName(CombinePath(*s.mArchiveName, name), *s.mExtension), data, length, Digest{crc, 0, 0, 0});
}

}  // namespace

ZipArchive::ZipArchive(ResourceLock* lock, StringPtr name, StringPtr extension)
    : MemoryItemArchive(lock, LowerCanonicalPath(name), extension) {}

_bool ZipArchive::LoadFile(StringPtr path) {
  NamedByteBuffer bytes;
  return ReadWholeFile(path, bytes) && LoadMemory(bytes.Data(), bytes.Size());
}

_bool ZipArchive::LoadMemory(const void* data, _dword length) {
  LockScope hold(mLock);
  Staging staging = {MemoryItemTable(), &mName, &mExtension};
  if (!ReadZipEntries(static_cast<const _byte*>(data), length, mExtension, StageEntry, &staging)) return _false;
  staging.mItems.MoveInto(mItems);
  return _true;
}

IDataStream* ZipArchive::OpenStream(StringPtr name) { return OpenItem(name, KeyOf(name)); }

// Takes a name relative to the archive and puts mName in front, whereas OpenStream expects the
// whole name.
_bool ZipArchive::WriteItem(StringPtr name, const void* data, _dword length, const Digest& checksum) {
  LockScope hold(mLock);
  return mItems.Write(KeyOf(CombinePath(mName, name)), data, length, checksum);
}

}  // namespace Orvex
