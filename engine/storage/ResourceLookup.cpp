// The lookup order of resource names over the mounted archives.

#include "engine/common/ByteBuffer.h"
#include "engine/common/Path.h"
#include "engine/storage/DiskArchive.h"
#include "engine/storage/ResourceManager.h"

namespace Orvex {

namespace {

enum Operation { kOpen = 1, kWrite = 2, kWriteLoose = 3, kRemove = 4, kHas = 5, kInfo = 6 };

_bool IsWrite(_dword operation) { return operation == kWrite || operation == kWriteLoose; }
_bool IsQuery(_dword operation) { return operation == kOpen || operation == kHas || operation == kInfo; }

}  // namespace

struct ResourceManager::Request {
  _dword mOperation;
  const void* mData = _null;
  _dword mLength = 0;
  Digest mChecksum = kZeroDigest;
  IDataStream* mStream = _null;
  // A write whose archive keeps its items as files: the file, written by
  // the caller once the lock is let go.
  String mFile = String();
};

_bool ResourceManager::Apply(IDataArchive* archive, StringPtr name, Request& request) {
  switch (request.mOperation) {
    case kOpen:
      request.mStream = archive->OpenStream(name);
      return request.mStream != _null;
    case kWrite:
    case kWriteLoose:
      request.mFile = archive->WriteTarget(name);
      return !request.mFile.IsEmpty() || archive->WriteItem(name, request.mData, request.mLength, request.mChecksum);
    case kRemove:
      return archive->RemoveItem(name);
    case kHas:
      return archive->HasItem(name);
    default:
      return archive->GetItemInfo(name, request.mLength, request.mChecksum);
  }
}

// The name as given, then (for queries of a bare name) joined to each
// search path, last added first. An archive with a name takes a candidate
// only from the directory of that name, without the directory.
_bool ResourceManager::Dispatch(IDataArchive* archive, const String& name, Request& request) {
  if (Apply(archive, name, request)) return _true;
  if (!IsQuery(request.mOperation) || name.IndexOf(u'\\') >= 0) return _false;
  const String& mount = archive->GetName();
  for (_dword i = mSearchPaths.Count(); i > 0; --i) {
    const String candidate = CombinePath(mSearchPaths[i - 1].mDirectory, name);
    if (mount.IsEmpty()) {
      if (Apply(archive, candidate, request)) return _true;
      continue;
    }
    const String directory = PathDirectory(candidate);
    if (String::Compare(directory, mount, _false) == 0 &&
        Apply(archive, candidate.Str() + directory.Length() + 1, request)) {
      return _true;
    }
  }
  return _false;
}

_bool ResourceManager::Lookup(StringPtr given, Request& request) {
  const String name = LowerCanonicalPath(given);
  const _dword operation = request.mOperation;
  // A write goes to the first archive it reaches, which answers for it.
  auto tried = [&](IDataArchive* archive, _bool& result) {
    result = Dispatch(archive, name, request);
    return result || IsWrite(operation);
  };
  _bool result = _false;
  if (!mArchives.IsEmpty() && !IsAbsolutePath(name)) {
    const String extension = PathExtension(name);
    if (!extension.IsEmpty() && operation != kWriteLoose) {
      for (IDataArchive* archive : mArchives) {
        if (String::Compare(archive->GetExtension(), extension, _false) != 0) continue;
        if (tried(archive, result) || extension == u"info") return result;
      }
    }
    for (_bool named : {_true, _false}) {
      for (_dword i = mArchives.Count(); i > 0; --i) {
        IDataArchive* archive = mArchives[i - 1];
        if (!archive->GetExtension().IsEmpty() || archive->GetName().IsEmpty() == named) continue;
        const _dword type = archive->GetType();
        if (operation == kWriteLoose && (type == _ARCHIVE_HASH || type == _ARCHIVE_CHUNK)) continue;
        if (tried(archive, result)) return result;
      }
    }
    for (IDataArchive* archive : mArchives) {
      if (archive->GetType() == _ARCHIVE_DISK) return _false;
    }
  }
  // The plain file of the path, in its own letter case (file systems
  // outside Windows tell case apart).
  DiskArchive files(&mLock, u"");
  files.Create(u"");
  return Dispatch(&files, CanonicalPath(given), request);
}

IDataStream* ResourceManager::OpenResource(StringPtr name) {
  LockScope hold(&mLock);
  Request request{kOpen};
  if (!Lookup(name, request)) return _null;
  if (mOpenCallback != _null) mOpenCallback(LowerCanonicalPath(name), request.mStream);
  return request.mStream;
}

// The archive that takes a write is chosen under the lock; a file of a disk
// archive is then written without it, so that writers of other resources
// (the download checks) go on side by side, and moved in place whole under
// the lock again: a reader finds the old bytes or the new ones.
_bool ResourceManager::Write(_dword operation, StringPtr name, const void* data, _dword length,
                             const Digest& checksum) {
  Request request{operation, data, length, checksum};
  {
    LockScope hold(&mLock);
    if (!Lookup(name, request)) return _false;
  }
  return request.mFile.IsEmpty() || DiskArchive::WriteItemFile(request.mFile, data, length, &mLock);
}

_bool ResourceManager::WriteResource(StringPtr name, const void* data, _dword length, const Digest& checksum) {
  return Write(kWrite, name, data, length, checksum);
}

_bool ResourceManager::WriteResource(StringPtr name, const ByteBuffer& buffer, const Digest& checksum) {
  return WriteResource(name, buffer.Data(), buffer.Size(), checksum);
}

_bool ResourceManager::WriteLooseResource(StringPtr name, const void* data, _dword length,
                                          const Digest& checksum) {
  return Write(kWriteLoose, name, data, length, checksum);
}

_bool ResourceManager::WriteLooseResource(StringPtr name, const ByteBuffer& buffer, const Digest& checksum) {
  return WriteLooseResource(name, buffer.Data(), buffer.Size(), checksum);
}

_bool ResourceManager::RemoveResource(StringPtr name) {
  LockScope hold(&mLock);
  Request request{kRemove};
  return Lookup(name, request);
}

_bool ResourceManager::HasResource(StringPtr name) {
  LockScope hold(&mLock);
  Request request{kHas};
  return Lookup(name, request);
}

_bool ResourceManager::GetResourceInfo(StringPtr name, _dword& length, Digest& checksum) {
  LockScope hold(&mLock);
  Request request{kInfo};
  if (!Lookup(name, request)) return _false;
  length = request.mLength;
  checksum = request.mChecksum;
  return _true;
}

}  // namespace Orvex
