#include "engine/storage/DiskArchive.h"

#include "engine/common/NamedByteBuffer.h"
#include "engine/common/Path.h"
#include "engine/common/Print.h"
#include "engine/common/StringFormatter.h"
#include "engine/platform/Directory.h"
#include "engine/platform/File.h"
#include "engine/platform/FileDigest.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/ThreadId.h"
#include "engine/storage/Compression.h"
#include "engine/storage/DeletionList.h"
#include "engine/storage/DiskStream.h"
#include "engine/storage/MainThreadLoad.h"
#include "engine/storage/ManifestBinary.h"

namespace Orvex {

namespace {

String Joined(StringPtr directory, StringPtr name) {
  // An absolute name ignores the directory, so it can reach a file outside it.
  if (directory.IsEmpty() || IsAbsolutePath(name)) return CanonicalPath(name);
  return CanonicalPath(String(directory) + u"\\" + name.Str());
}

// State of one Enumerate call, passed through the void pointer to the static VisitFile; mBase
// tells which of the two directories is being walked.
struct Walk {
  ArchiveCallback mCallback;
  void* mUser1;
  void* mUser2;
  const DiskArchive* mArchive;
  _bool mBase;
  _long mCount;
};

}  // namespace

DiskArchive::DiskArchive(ResourceLock* lock, StringPtr name) : DataArchive(lock, name, u"") {}

_bool DiskArchive::Create(StringPtr directory) {
  LockScope hold(mLock);
  mDirectory = NormalisePathSeparators(directory);
  return mDirectory.IsEmpty() || MakeDirectory(mDirectory);
}

_bool DiskArchive::Open(StringPtr directory, StringPtr baseDirectory, const ByteBuffer* manifest) {
  LockScope hold(mLock);
  if ((!directory.IsEmpty() && !DirectoryExists(directory)) ||
      (!baseDirectory.IsEmpty() && !DirectoryExists(baseDirectory))) {
    return _false;
  }
  mDirectory = NormalisePathSeparators(directory);
  mBaseDirectory = NormalisePathSeparators(baseDirectory);
  mRemovedNames.Clear();
  // Without a base there is nothing to hide, so the set stays empty.
  if (!mBaseDirectory.IsEmpty()) ReadDeletionList(mDirectory, mRemovedNames);
  if (manifest != _null) {
    NamedByteBuffer bytes;
    ManifestContents contents;
    if (!bytes.Attach(manifest->Data(), manifest->Size(), _false) || !DecompressBuffer(bytes) ||
        !ReadBinaryManifest(bytes.Data(), bytes.Size(), contents)) {
      return _false;
    }
    // The manifest and version are replaced only after the whole manifest was decoded.
    mManifest.Swap(contents);
    mVersion = mManifest.mVersion;
  }
  return _true;
}

String DiskArchive::MappedName(StringPtr name) const {
  // A "<" name that the manifest lacks is used as it stands, like any other name.
  if (name[_dword(0)] == u'<') {
    const ManifestEntry* entry = mManifest.Find(name);
    if (entry != _null) return entry->mName;
  }
  return String(name);
}

String DiskArchive::ItemFile(StringPtr name) const { return Joined(mDirectory, MappedName(name)); }

String DiskArchive::BaseFile(StringPtr name) const { return Joined(mBaseDirectory, MappedName(name)); }

_bool DiskArchive::IsRemoved(StringPtr name) const {
  // Lookups must build the key just as RemoveItem does, mapped and then lower-case canonical, or a
  // deleted name would not be found.
  return mRemovedNames.Find(LowerCanonicalPath(MappedName(name))) != _null;
}

String DiskArchive::ExistingItemFile(StringPtr name) const {
  const String file = ItemFile(name);
  // Tested before the deleted names, so an item written again after its deletion is found even
  // though its name is still in the set.
  if (FileExists(file)) return file;
  if (mBaseDirectory.IsEmpty() || IsRemoved(name)) return String();
  const String base = BaseFile(name);
  return FileExists(base) ? base : String();
}

_bool DiskArchive::HasItem(StringPtr name) {
  LockScope hold(mLock);
  return !ExistingItemFile(name).IsEmpty();
}

IDataStream* DiskArchive::OpenStream(StringPtr name) {
  LockScope hold(mLock);
  const String path = ExistingItemFile(name);
  File file;
  // Stream lengths are 32-bit, so a file of 4 GiB or more is refused rather than cut short.
  if (path.IsEmpty() || !file.OpenForRead(path) || file.Size() > 0xFFFFFFFFu) return _null;
  ReportMainThreadLoad(name);
  return new DiskStream(mLock, CombinePath(mName, name), static_cast<File&&>(file), kZeroDigest);
}

_bool DiskArchive::WriteItemFile(const String& path, const void* data, _dword length, ResourceLock* moveLock) {
  // A thread writes one file at a time: its number keeps the temporary
  // files of writers side by side apart. The file moves into place through
  // its own handle, still open: no second open.
  const String temporary = StringFormatter::Format(u"%ls.tmp%u", path.Str(), CurrentThreadId());
  File file;
  _bool moved = _false;
  // Setting the length first claims the room before anything is written.
  if (file.CreateMovable(temporary) && file.SetLength(length) && file.Write(data, length)) {
    LockScope hold(moveLock);
    moved = file.MoveTo(temporary, path);
    if (!moved && FileExists(path)) {
      // Windows replaces no file that a stream still reads. Such a file can
      // still be renamed (reads share delete access): it goes aside, the
      // new one takes its name, and the old one goes once its reader closes.
      const String aside = StringFormatter::Format(u"%ls.old%u", path.Str(), CurrentThreadId());
      if (MoveFileTo(path, aside)) {
        moved = file.MoveTo(temporary, path);
        if (moved) {
          RemoveFile(aside);
        } else {
          MoveFileTo(aside, path);
        }
      }
    }
    // The moved file's own handle shares no delete access: it closes
    // before another writer may set this file aside.
    file.Close();
  }
  file.Close();
  if (!moved) RemoveFile(temporary);
  return moved;
}

_bool DiskArchive::WriteItem(StringPtr name, const void* data, _dword length, const Digest&) {
  // WriteTarget takes and drops the lock by itself, so none is held while the data is written.
  return WriteItemFile(WriteTarget(name), data, length, mLock);
}

String DiskArchive::WriteTarget(StringPtr name) {
  LockScope hold(mLock);
  return ItemFile(name);
}

_bool DiskArchive::GetItemInfo(StringPtr name, _dword& length, Digest& checksum) {
  LockScope hold(mLock);
  const String path = ExistingItemFile(name);
  File file;
  if (path.IsEmpty() || !file.OpenForRead(path) || file.Size() > 0xFFFFFFFFu) return _false;
  length = _dword(file.Size());
  const ManifestEntry* entry = mManifest.Find(name);
  // The manifest's recorded MD5 is preferred; without an entry the whole file is hashed, under the
  // lock.
  checksum = entry != _null ? entry->mMd5 : FileDigest(path);
  return _true;
}

// Deleting the directory's file of an item that the base also holds would
// bring the base's file back: the name is then recorded as deleted too.
_bool DiskArchive::RemoveItem(StringPtr name) {
  LockScope hold(mLock);
  const String path = ItemFile(name);
  const _bool inDirectory = FileExists(path);
  // Stops before the name is recorded, so a file that could not be removed is not reported as
  // deleted.
  if (inDirectory && !RemoveFile(path)) return _false;
  if (mBaseDirectory.IsEmpty()) return inDirectory;
  // With nothing in the base to hide, the result says whether a file was removed. An item held by
  // the base alone passes this line, is recorded, and succeeds if the list is saved.
  if (IsRemoved(name) || !FileExists(BaseFile(name))) return inDirectory;
  mRemovedNames.Insert(LowerCanonicalPath(MappedName(name)));
  return WriteDeletionList(mDirectory, mRemovedNames);
}

// "NAME.tmpN" and "NAME.oldN": a writer's (thread N) new file before its
// move, and an old file set aside while a stream still reads it (or left by
// a writer that was killed). No items.
_bool DiskArchive::IsWriterLeftover(StringPtr name) {
  const String text(name);
  const _long mark = text.LastIndexOf(u'.');
  if (mark <= 0 || _dword(mark) + 4 >= text.Length()) return _false;
  const String kind = text.SubString(_dword(mark) + 1, 3);
  if (String::Compare(kind, u"tmp", _false) != 0 && String::Compare(kind, u"old", _false) != 0) return _false;
  for (_dword i = _dword(mark) + 4; i < text.Length(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return _false;
  }
  return _true;
}

void DiskArchive::VisitFile(StringPtr name, void* walk, void*) {
  Walk& w = *static_cast<Walk*>(walk);
  if (!w.mBase && String::Compare(name, kDeletionListName, _false) == 0) return;
  if (IsWriterLeftover(name)) return;
  // A base file counts only while it is what the archive reads for its name.
  if (w.mBase && (w.mArchive->IsRemoved(name) || FileExists(w.mArchive->ItemFile(name)))) return;
  ++w.mCount;
  if (w.mCallback != _null) w.mCallback(name, w.mUser1, w.mUser2);
}

_long DiskArchive::Enumerate(ArchiveCallback callback, void* user1, void* user2) {
  // Held through both walks, so the callback runs with the archive locked.
  LockScope hold(mLock);
  Walk walk = {callback, user1, user2, this, _false, 0};
  EnumerateFiles(mDirectory, _true, VisitFile, &walk, _null);
  if (!mBaseDirectory.IsEmpty()) {
    // Set between the walks, since VisitFile applies the shadowing and deletion tests to base
    // files alone.
    walk.mBase = _true;
    EnumerateFiles(mBaseDirectory, _true, VisitFile, &walk, _null);
  }
  return walk.mCount;
}

}  // namespace Orvex
