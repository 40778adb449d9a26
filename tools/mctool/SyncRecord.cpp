/*
 * Remembers between runs which plain file was stored for which package bytes, as a table of
 * entries kept in a text file in the synced folder. Load fills the table, Set and Forget change it
 * in memory only, and a Save must follow for a change to reach the disk. Holds answers from the
 * table alone and opens no file.
 */
#include "tools/mctool/SyncRecord.h"

#include "engine/common/NamedByteBuffer.h"
#include "engine/common/Path.h"
#include "engine/platform/DigestText.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/WholeFile.h"

namespace Orvex {

const _char SyncRecord::kFileName[] = u"mctool-sync.record";

namespace {

String RecordPath(const String& folder) { return CanonicalPath(String(folder) + u"\\" + SyncRecord::kFileName); }

}  // namespace

void SyncRecord::Load(const String& folder) {
  mStored.Clear();
  NamedByteBuffer text;
  if (ReadWholeFile(RecordPath(folder), text)) mStored.LoadText(text);
}

_bool SyncRecord::Save(const String& folder) {
  const String path = RecordPath(folder);
  if (mStored.GetEntryCount() == 0) return !FileExists(path) || RemoveFile(path);
  // The text goes to a temporary name first, so a failed SaveText leaves the existing record
  // untouched.
  const String temporary = path + u".tmp";
  if (mStored.SaveText(temporary) && MoveFileTo(temporary, path)) return _true;
  RemoveFile(temporary);
  return _false;
}

_bool SyncRecord::Holds(const ManifestEntry& entry, _qword length, const Digest& digest) const {
  _dword storedLength = 0;
  _long offset = -1;
  Digest stored = kZeroDigest;
  String package;
  // An entry without an MD5 value names no particular package bytes, so it never counts as held.
  if (entry.mMd5.IsZero() || !mStored.GetEntry(entry.mName, storedLength, offset, stored, package)) return _false;
  return DigestFromText(package) == entry.mMd5 && storedLength == length && stored == digest;
}

void SyncRecord::Set(const ManifestEntry& entry, _dword length, const Digest& digest) {
  mStored.SetEntry(entry.mName, length, -1, digest, DigestToText(entry.mMd5));
}

void SyncRecord::Forget(const ManifestEntry& entry) { mStored.RemoveEntry(entry.mName); }

}  // namespace Orvex
