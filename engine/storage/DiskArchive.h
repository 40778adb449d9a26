#pragma once

#include "engine/storage/DataArchive.h"
#include "engine/storage/ManifestContents.h"

namespace Orvex {

// Items as files under a directory (type 0), optionally over a read-only
// base directory whose deleted names are kept in "tavrine.deleted" of the
// directory. A manifest given at opening translates "<" names. An empty
// directory makes names paths of the file system.
//
// Directory texts keep their letter case (file systems outside Windows
// tell case apart); names are used in their canonical form.
class DiskArchive : public DataArchive {
 public:
  DiskArchive(ResourceLock* lock, StringPtr name);

  // An empty directory is accepted; otherwise it is made with its parents.
  _bool Create(StringPtr directory);
  // Both directories, when not empty, must exist. With a base, the
  // deletion list is read; a manifest buffer (compressed or not, in the
  // binary form) gives the "<" names and the version.
  _bool Open(StringPtr directory, StringPtr baseDirectory, const ByteBuffer* manifest);

  _dword GetType() const override { return _ARCHIVE_DISK; }
  IDataStream* OpenStream(StringPtr name) override;
  // The file is written whole through a temporary file; the checksum is
  // not stored.
  _bool WriteItem(StringPtr name, const void* data, _dword length, const Digest& checksum) override;
  // The item's file: a writer needs no lock (see WriteItemFile).
  String WriteTarget(StringPtr name) override;
  _bool RemoveItem(StringPtr name) override;
  _bool GetItemInfo(StringPtr name, _dword& length, Digest& checksum) override;
  _bool HasItem(StringPtr name) override;
  // The files of the directory, then those of the base that are neither
  // shadowed nor deleted; the deletion list is no item.
  _long Enumerate(ArchiveCallback callback, void* user1, void* user2) override;

  // The file an item is written to, and the file it is read from (the
  // directory's, else the base's when not deleted; empty when neither exists).
  String ItemFile(StringPtr name) const;
  String ExistingItemFile(StringPtr name) const;

  // Writes an item's file whole: into a temporary file of the writing
  // thread (writers of the same file side by side never share one), then
  // moved in place under the lock given, so that a reader finds the old
  // bytes or the new ones, never a part, and never holds the file open
  // while it is replaced (systems that refuse to replace an open file).
  static _bool WriteItemFile(const String& path, const void* data, _dword length, ResourceLock* moveLock);

 private:
  String MappedName(StringPtr name) const;
  String BaseFile(StringPtr name) const;
  _bool IsRemoved(StringPtr name) const;
  static void VisitFile(StringPtr name, void* walk, void* unused);
  static _bool IsWriterLeftover(StringPtr name);

  String mDirectory;
  String mBaseDirectory;
  ManifestContents mManifest;
};

}  // namespace Orvex
