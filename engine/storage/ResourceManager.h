#pragma once

#include "engine/common/Array.h"
#include "engine/common/Stack.h"
#include "engine/common/String.h"
#include "engine/storage/IResourceManager.h"
#include "engine/storage/ResourceLock.h"

namespace Orvex {

// The resource manager: the kernel's one entry point to resources (see
// IResourceManager). Every operation holds its lock, which the archives and
// streams it makes share. While it exists it is the kernel's manager.
//
// A resource name is looked up, for opening, writing, removing and
// queries, in this order:
//  1. no archive mounted, or an absolute name: step 6;
//  2. a name with an extension (not for loose writes): archives of that
//     extension in mount order; for "info" only the first of them;
//  3. archives without extension and with a name, last mounted first
//     (hash and chunk archives skipped for loose writes);
//  4. the same for archives without a name;
//  5. with a disk archive mounted the lookup ends here;
//  6. the plain file of that path.
// Reading operations also try each search path (last added first) for
// bare names. A write ends the lookup at the first archive it reaches,
// with that archive's own result.
class ResourceManager : public IResourceManager {
 public:
  ResourceManager();
  // Reports streams not released ("[RD] ..."), destroys the archives.
  ~ResourceManager() override;

  void Destroy() override { delete this; }
  void SetOpenCallback(OpenResourceCallback callback) override;

  IDataArchive* CreateDiskArchive(StringPtr name, StringPtr directory) override;
  IDataArchive* CreateLayeredHashArchive(StringPtr name, StringPtr newPath, StringPtr basePath, _dword maxCount,
                                         _dword baseOffset, _dword reserved) override;
  IDataArchive* CreateHashArchive(StringPtr name, StringPtr path, _dword maxCount) override;
  IDataArchive* CreateMemoryArchive(StringPtr name, StringPtr extension) override;
  IDataArchive* OpenDiskArchive(StringPtr name, StringPtr directory, StringPtr baseDirectory,
                                const ByteBuffer* manifest) override;
  IDataArchive* OpenLayeredHashArchive(StringPtr name, StringPtr writablePath, StringPtr basePath,
                                       _dword writableOffset, _dword writableValue, _dword baseOffset,
                                       _dword baseValue) override;
  IDataArchive* OpenHashArchive(StringPtr name, StringPtr path, _bool writable, _dword baseOffset,
                                _dword reserved) override;
  IDataArchive* OpenChunkArchive(StringPtr name, StringPtr path, _bool writable, _dword baseOffset,
                                 _dword reserved) override;
  IDataArchive* OpenMemoryArchive(StringPtr name, StringPtr extension, const void* data, _dword length) override;
  IDataArchive* OpenZipArchive(StringPtr name, StringPtr extension, StringPtr path) override;
  IDataArchive* OpenZipArchiveFromMemory(StringPtr name, StringPtr extension, const void* data,
                                         _dword length) override;

  _dword GetArchiveCount() const override;
  IDataArchive* GetArchive(_dword index) const override;
  IDataArchive* FindArchive(StringPtr extension) const override;
  void CopyArchive(IDataArchive* source, IDataArchive* destination) override;
  void MoveArchive(IDataArchive* source, IDataArchive* destination) override;
  void UnmountArchive(IDataArchive*& archive) override;
  void UnmountAll() override;

  IDataStream* CreateMemStream(StringPtr name, const ByteBuffer& buffer, const Digest& checksum) override;
  IDataStream* NewMemStream(StringPtr name, _dword length, const Digest& checksum) override;
  IDataStream* OpenResource(StringPtr name) override;
  IDataStream* AddReference(IDataStream* stream) override;
  _bool Release(IDataStream*& stream) override;

  _bool WriteResource(StringPtr name, const ByteBuffer& buffer, const Digest& checksum) override;
  _bool WriteResource(StringPtr name, const void* data, _dword length, const Digest& checksum) override;
  _bool WriteLooseResource(StringPtr name, const ByteBuffer& buffer, const Digest& checksum) override;
  _bool WriteLooseResource(StringPtr name, const void* data, _dword length, const Digest& checksum) override;
  _bool RemoveResource(StringPtr name) override;
  _bool GetResourceInfo(StringPtr name, _dword& length, Digest& checksum) override;
  _bool HasResource(StringPtr name) override;

  void ResetFailureCount() override;
  _dword GetFailureCount() const override { return mFailureCount; }
  void SetDataKey(StringPtr key) override;
  String GetDataKey() const override;

  _bool LoadResourceObject(StringPtr name, IResourceObject& object, NamedByteBuffer& info, _dword flag) override;
  _bool LoadResource(StringPtr name, NamedByteBuffer& buffer, _bool decompress) override;
  // Written first, then (for a move) removed from the source: a failed
  // write loses nothing.
  _bool CopyResource(StringPtr source, StringPtr destination) override;
  _bool MoveResource(StringPtr source, StringPtr destination) override;
  _bool CompareResources(StringPtr a, StringPtr b) override;

  _dword GetSearchPathCount() const override;
  String GetSearchPath(_dword index) const override;
  void AddSearchPath(StringPtr directory) override;
  void RemoveSearchPath(StringPtr directory) override;
  void ClearSearchPaths() override;

  _long EnumerateResources(ArchiveCallback callback, void* user1, void* user2) override;

  // The use count of a search path (0 when it is not listed).
  _dword GetSearchPathUses(StringPtr directory) const;

 private:
  struct SearchPath {
    String mDirectory;
    _dword mUses;
  };
  struct Request;

  // ResourceMounts.cpp
  IDataArchive* Mount(IDataArchive* archive, _bool opened);
  // ResourceLookup.cpp
  _bool Lookup(StringPtr name, Request& request);
  _bool Write(_dword operation, StringPtr name, const void* data, _dword length, const Digest& checksum);
  _bool Dispatch(IDataArchive* archive, const String& name, Request& request);
  _bool Apply(IDataArchive* archive, StringPtr name, Request& request);
  // ResourceLoading.cpp
  void ReportLoadFailure(StringPtr name);
  _bool TransferResource(StringPtr source, StringPtr destination, _bool move);

  mutable ResourceLock mLock;
  String mDataKey;
  OpenResourceCallback mOpenCallback = _null;
  _dword mFailureCount = 0;
  Array<IDataArchive*> mArchives;
  Array<SearchPath> mSearchPaths;
  Stack<String> mLoadStack;
  _qword mFirstStream;  // serial of the first stream made in this manager's time
};

// The kernel's resource manager, made (and logged "[KL] ResourceManager
// Created") when there is none.
IResourceManager* GetOrCreateResourceManager();

}  // namespace Orvex
