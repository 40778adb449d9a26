// Mounting, finding and unmounting the resource manager's archives.

#include "engine/common/Print.h"
#include "engine/storage/ArchiveCopy.h"
#include "engine/storage/ChunkArchive.h"
#include "engine/storage/DiskArchive.h"
#include "engine/storage/HashArchive.h"
#include "engine/storage/MemArchive.h"
#include "engine/storage/ResourceManager.h"
#include "engine/storage/ZipArchive.h"

namespace Orvex {

namespace {

// A mount's line: the success form, or the failure form also to the error log.
void Report(_bool opened, const _char* success, const _char* failure, StringPtr a, StringPtr b,
            StringPtr c = _null) {
  // The formats with two placeholders leave c at null; printf-style formatting ignores the spare
  // argument.
  if (opened) {
    PrintTrace(success, a.Str(), b.Str(), c.Str());
  } else {
    PrintTraceAndError(failure, a.Str(), b.Str(), c.Str());
  }
}

}  // namespace

// An archive that opened joins the end of the list; one that did not is
// destroyed.
IDataArchive* ResourceManager::Mount(IDataArchive* archive, _bool opened) {
  // Add runs only for an opened archive, and an Add that finds no place falls through to the same
  // delete. The caller therefore gets either a listed archive or null, and has nothing to free in
  // both cases.
  if (opened && mArchives.Add(archive) != Array<IDataArchive*>::kNoIndex) return archive;
  delete archive;
  return _null;
}

IDataArchive* ResourceManager::CreateDiskArchive(StringPtr name, StringPtr directory) {
  // Held from construction until the archive is in the list, so no other thread that takes this
  // lock sees a half-made one. The archive also receives this lock and shares it with the manager.
  LockScope hold(&mLock);
  auto* archive = new DiskArchive(&mLock, name);
  const _bool opened = archive->Create(directory);
  Report(opened, u"[RM] Create disk archive successful : %ls => %ls", u"[RM] Create disk archive failed : %ls => %ls",
         directory, name);
  return Mount(archive, opened);
}

// Puts two files behind one HashArchive: an existing base, opened read-only, and a new file
// created for writing with room set by maxCount. baseOffset and reserved apply to the base alone.
IDataArchive* ResourceManager::CreateLayeredHashArchive(StringPtr name, StringPtr newPath, StringPtr basePath,
                                                        _dword maxCount, _dword baseOffset, _dword reserved) {
  LockScope hold(&mLock);
  auto* archive = new HashArchive(&mLock, name);
  // The base goes first and && stops at a failure, so a missing or bad base leaves newPath
  // uncreated.
  const _bool opened = archive->Open(basePath, _false, baseOffset, reserved) && archive->Create(newPath, maxCount);
  Report(opened, u"[RM] Create hash archive successful : %ls, %ls, %ls",
         u"[RM] Create hash archive failed : %ls, %ls, %ls", newPath, basePath, name);
  return Mount(archive, opened);
}

IDataArchive* ResourceManager::CreateHashArchive(StringPtr name, StringPtr path, _dword maxCount) {
  LockScope hold(&mLock);
  auto* archive = new HashArchive(&mLock, name);
  // A single Create with no earlier Open, so this archive has no base layer beneath it.
  const _bool opened = archive->Create(path, maxCount);
  Report(opened, u"[RM] Create hash archive successful : %ls => %ls", u"[RM] Create hash archive failed : %ls => %ls",
         path, name);
  return Mount(archive, opened);
}

// There is no file to open and so no failure to report here; only a failed Add in Mount can still
// make the result null.
IDataArchive* ResourceManager::CreateMemoryArchive(StringPtr name, StringPtr extension) {
  LockScope hold(&mLock);
  PrintTrace(u"[RM] Create memory archive successful : %ls", name.Str());
  return Mount(new MemArchive(&mLock, name, extension), _true);
}

IDataArchive* ResourceManager::OpenDiskArchive(StringPtr name, StringPtr directory, StringPtr baseDirectory,
                                               const ByteBuffer* manifest) {
  LockScope hold(&mLock);
  auto* archive = new DiskArchive(&mLock, name);
  // The manifest is passed on as a pointer and may be null as far as this method is concerned; it
  // is not read here.
  const _bool opened = archive->Open(directory, baseDirectory, manifest);
  Report(opened, u"[RM] Open disk archive successful : %ls, %ls, %ls", u"[RM] Open disk archive failed : %ls, %ls, %ls",
         name, directory, baseDirectory);
  return Mount(archive, opened);
}

// The counterpart of CreateLayeredHashArchive for a writable file that already exists. Each of the
// two files has its own offset and value, because either may start at a different place.
IDataArchive* ResourceManager::OpenLayeredHashArchive(StringPtr name, StringPtr writablePath, StringPtr basePath,
                                                      _dword writableOffset, _dword writableValue, _dword baseOffset,
                                                      _dword baseValue) {
  LockScope hold(&mLock);
  auto* archive = new HashArchive(&mLock, name);
  // Same order as on creation: the read-only base, then the writable file on the same archive
  // object. If either fails, the whole archive is destroyed, so a base is never mounted without
  // its writable layer.
  const _bool opened = archive->Open(basePath, _false, baseOffset, baseValue) &&
                       archive->Open(writablePath, _true, writableOffset, writableValue);
  Report(opened, u"[RM] Open hash archive successful : %ls, %ls, %ls", u"[RM] Open hash archive failed : %ls, %ls, %ls",
         writablePath, basePath, name);
  return Mount(archive, opened);
}

IDataArchive* ResourceManager::OpenHashArchive(StringPtr name, StringPtr path, _bool writable, _dword baseOffset,
                                               _dword reserved) {
  LockScope hold(&mLock);
  auto* archive = new HashArchive(&mLock, name);
  // One file serves for reading and, when writable is set, for writing too; the flag goes to Open
  // unchanged.
  const _bool opened = archive->Open(path, writable, baseOffset, reserved);
  Report(opened, u"[RM] Open hash archive successful : %ls => %ls", u"[RM] Open hash archive failed : %ls => %ls", path,
         name);
  return Mount(archive, opened);
}

IDataArchive* ResourceManager::OpenChunkArchive(StringPtr name, StringPtr path, _bool writable, _dword baseOffset,
                                                _dword reserved) {
  LockScope hold(&mLock);
  auto* archive = new ChunkArchive(&mLock, name);
  // Takes the same arguments as OpenHashArchive; only the archive class differs, so the caller
  // must know which format the file has.
  const _bool opened = archive->Open(path, writable, baseOffset, reserved);
  Report(opened, u"[RM] Open chunk archive successful : %ls => %ls", u"[RM] Open chunk archive failed : %ls => %ls",
         path, name);
  return Mount(archive, opened);
}

IDataArchive* ResourceManager::OpenMemoryArchive(StringPtr name, StringPtr extension, const void* data,
                                                 _dword length) {
  LockScope hold(&mLock);
  auto* archive = new MemArchive(&mLock, name, extension);
  // The archive starts empty and is filled from the caller's bytes. If Load refuses them, Mount
  // deletes the archive along with whatever it had taken in.
  const _bool opened = archive->Load(data, length);
  Report(opened, u"[RM] Open memory archive successful : %ls, %ls", u"[RM] Open memory archive failed : %ls, %ls",
         name, extension);
  return Mount(archive, opened);
}

IDataArchive* ResourceManager::OpenZipArchive(StringPtr name, StringPtr extension, StringPtr path) {
  LockScope hold(&mLock);
  auto* archive = new ZipArchive(&mLock, name, extension);
  // ZipArchive::LoadFile ends in LoadMemory, which takes the archive's lock while this method
  // holds the manager's. They are the same lock, so it has to let one thread enter it twice. No
  // mount line is printed here; refusals inside the zip data are logged by ReadZipEntries.
  return Mount(archive, archive->LoadFile(path));
}

IDataArchive* ResourceManager::OpenZipArchiveFromMemory(StringPtr name, StringPtr extension, const void* data,
                                                        _dword length) {
  LockScope hold(&mLock);
  auto* archive = new ZipArchive(&mLock, name, extension);
  return Mount(archive, archive->LoadMemory(data, length));
}

// The count may be out of date once the lock is released. A loop over the indices must therefore
// be ready for a null from GetArchive.
_dword ResourceManager::GetArchiveCount() const {
  LockScope hold(&mLock);
  return mArchives.Count();
}

IDataArchive* ResourceManager::GetArchive(_dword index) const {
  LockScope hold(&mLock);
  // The archive still belongs to the manager. The lock does not cover the caller's later use, so
  // the pointer must not be kept past an unmount.
  return index < mArchives.Count() ? mArchives[index] : _null;
}

IDataArchive* ResourceManager::FindArchive(StringPtr extension) const {
  LockScope hold(&mLock);
  // An empty extension finds nothing, even if an archive was mounted with an empty one.
  if (extension.IsEmpty()) return _null;
  for (IDataArchive* archive : mArchives) {
    // Case is ignored, and the archive mounted first wins when several share an extension.
    if (String::Compare(archive->GetExtension(), extension, _false) == 0) return archive;
  }
  return _null;
}

void ResourceManager::CopyArchive(IDataArchive* source, IDataArchive* destination) {
  LockScope hold(&mLock);
  // The last argument is the only difference from MoveArchive. A null on either side makes the
  // call do nothing, without a log line.
  if (source != _null && destination != _null) CopyArchiveItems(*source, *destination, _false);
}

void ResourceManager::MoveArchive(IDataArchive* source, IDataArchive* destination) {
  LockScope hold(&mLock);
  // The lock is held for the whole transfer, so other calls on the manager wait until a large move
  // is done.
  if (source != _null && destination != _null) CopyArchiveItems(*source, *destination, _true);
}

// Only an archive of this manager's list is destroyed.
void ResourceManager::UnmountArchive(IDataArchive*& archive) {
  LockScope hold(&mLock);
  // Leaves the list before it is deleted, so the list never holds a dead pointer.
  if (mArchives.Remove(archive)) delete archive;
  // Cleared even when the archive was not in the list and therefore still exists; a caller that
  // owns such an archive must keep another pointer to it.
  archive = _null;
}

void ResourceManager::UnmountAll() {
  LockScope hold(&mLock);
  // The pointers dangle between this loop and Clear, which the lock hides from the other methods.
  // Unlike UnmountArchive, this cannot null the pointers callers hold.
  for (IDataArchive* archive : mArchives) delete archive;
  mArchives.Clear(_true);
}

}  // namespace Orvex
