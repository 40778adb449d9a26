#pragma once

#include "engine/common/String.h"
#include "engine/platform/Md5.h"
#include "engine/storage/ManifestContents.h"
#include "engine/storage/ResourceManifest.h"

namespace Orvex {

// What `mctool sync` stored for resources whose package bytes carry the
// compression header. The downloader checks the package bytes against the
// manifest's length and MD5 value and then stores the plain data, so such a
// file never matches the manifest itself; recompressing it proves nothing
// (another compressor, level or version gives other bytes). Instead each
// such resource is recorded when it was fetched and checked: the MD5 value
// of its package bytes, and the length and MD5 value of the file stored.
// The file counts as good while it still has that length and digest and
// the manifest still names those package bytes; a changed manifest, a
// damaged file or a lost record makes it fetched again.
//
// Kept in DIR as "mctool-sync.record" in the manifest text form: one entry
// per resource with the stored length and digest, the package field
// holding the digest text of the package bytes.
class SyncRecord {
 public:
  static const _char kFileName[];

  // A missing or unreadable record is an empty one.
  void Load(const String& folder);
  // Writes through a temporary file; an empty record removes the file.
  _bool Save(const String& folder);

  // The file of the entry (length, digest) is what was stored for its
  // current package bytes.
  _bool Holds(const ManifestEntry& entry, _qword length, const Digest& digest) const;
  void Set(const ManifestEntry& entry, _dword length, const Digest& digest);
  void Forget(const ManifestEntry& entry);

 private:
  ResourceManifest mStored;
};

}  // namespace Orvex
