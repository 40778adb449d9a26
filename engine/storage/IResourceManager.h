#pragma once

#include "engine/common/ByteBuffer.h"
#include "engine/common/NamedByteBuffer.h"
#include "engine/common/String.h"
#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"
#include "engine/platform/Md5.h"
#include "engine/storage/IDataArchive.h"
#include "engine/storage/IDataStream.h"
#include "engine/storage/ReferencedObject.h"

namespace Orvex {

// Called after each successful OpenResource with the normalised name.
using OpenResourceCallback = void (*)(StringPtr name, IDataStream* stream);

// An object that loads itself from a resource (LoadResourceObject).
class IResourceObject {
 public:
  virtual void SetResourceName(StringPtr name) = 0;
  virtual _bool LoadFromStream(IDataStream* stream, _dword flag) = 0;
  virtual ~IResourceObject() = default;
};

// The engine's single entry point to resources: an ordered list of mounted
// archives, a fixed lookup order over them, plain files when no directory
// archive is mounted, search directories for bare names, and stream
// reference counting. Every operation holds the manager's lock, which its
// archives and streams share.
class IResourceManager {
 public:
  virtual void Destroy() = 0;
  virtual void SetOpenCallback(OpenResourceCallback callback) = 0;

  // Mounting: each adds the archive at the end of the list and returns it,
  // or returns null (the half-made archive destroyed).
  virtual IDataArchive* CreateDiskArchive(StringPtr name, StringPtr directory) = 0;
  virtual IDataArchive* CreateLayeredHashArchive(StringPtr name, StringPtr newPath, StringPtr basePath,
                                                 _dword maxCount, _dword baseOffset, _dword reserved) = 0;
  virtual IDataArchive* CreateHashArchive(StringPtr name, StringPtr path, _dword maxCount) = 0;
  virtual IDataArchive* CreateMemoryArchive(StringPtr name, StringPtr extension) = 0;
  virtual IDataArchive* OpenDiskArchive(StringPtr name, StringPtr directory, StringPtr baseDirectory,
                                        const ByteBuffer* manifest) = 0;
  virtual IDataArchive* OpenLayeredHashArchive(StringPtr name, StringPtr writablePath, StringPtr basePath,
                                               _dword writableOffset, _dword writableValue, _dword baseOffset,
                                               _dword baseValue) = 0;
  virtual IDataArchive* OpenHashArchive(StringPtr name, StringPtr path, _bool writable, _dword baseOffset,
                                        _dword reserved) = 0;
  // A package file read through the kernel's manifest (read-only).
  virtual IDataArchive* OpenChunkArchive(StringPtr name, StringPtr path, _bool writable, _dword baseOffset,
                                         _dword reserved) = 0;
  virtual IDataArchive* OpenMemoryArchive(StringPtr name, StringPtr extension, const void* data,
                                          _dword length) = 0;
  virtual IDataArchive* OpenZipArchive(StringPtr name, StringPtr extension, StringPtr path) = 0;
  virtual IDataArchive* OpenZipArchiveFromMemory(StringPtr name, StringPtr extension, const void* data,
                                                 _dword length) = 0;

  virtual _dword GetArchiveCount() const = 0;
  virtual IDataArchive* GetArchive(_dword index) const = 0;
  // The first mounted archive whose extension equals the text (ignoring
  // case); null for an empty text.
  virtual IDataArchive* FindArchive(StringPtr extension) const = 0;
  virtual void CopyArchive(IDataArchive* source, IDataArchive* destination) = 0;
  virtual void MoveArchive(IDataArchive* source, IDataArchive* destination) = 0;
  // Removes and destroys the archive; always clears the caller's pointer.
  virtual void UnmountArchive(IDataArchive*& archive) = 0;
  virtual void UnmountAll() = 0;

  virtual IDataStream* CreateMemStream(StringPtr name, const ByteBuffer& buffer, const Digest& checksum) = 0;
  virtual IDataStream* NewMemStream(StringPtr name, _dword length, const Digest& checksum) = 0;
  virtual IDataStream* OpenResource(StringPtr name) = 0;
  virtual IDataStream* AddReference(IDataStream* stream) = 0;
  // Lowers the count, destroying the stream at 0; clears the pointer; true
  // only when the stream was destroyed.
  virtual _bool Release(IDataStream*& stream) = 0;

  virtual _bool WriteResource(StringPtr name, const ByteBuffer& buffer, const Digest& checksum) = 0;
  virtual _bool WriteResource(StringPtr name, const void* data, _dword length, const Digest& checksum) = 0;
  virtual _bool WriteLooseResource(StringPtr name, const ByteBuffer& buffer, const Digest& checksum) = 0;
  virtual _bool WriteLooseResource(StringPtr name, const void* data, _dword length, const Digest& checksum) = 0;
  virtual _bool RemoveResource(StringPtr name) = 0;
  virtual _bool GetResourceInfo(StringPtr name, _dword& length, Digest& checksum) = 0;
  virtual _bool HasResource(StringPtr name) = 0;

  virtual void ResetFailureCount() = 0;
  virtual _dword GetFailureCount() const = 0;
  virtual void SetDataKey(StringPtr key) = 0;
  virtual String GetDataKey() const = 0;

  virtual _bool LoadResourceObject(StringPtr name, IResourceObject& object, NamedByteBuffer& info,
                                   _dword flag) = 0;
  virtual _bool LoadResource(StringPtr name, NamedByteBuffer& buffer, _bool decompress) = 0;
  virtual _bool CopyResource(StringPtr source, StringPtr destination) = 0;
  virtual _bool MoveResource(StringPtr source, StringPtr destination) = 0;
  virtual _bool CompareResources(StringPtr a, StringPtr b) = 0;

  virtual _dword GetSearchPathCount() const = 0;
  virtual String GetSearchPath(_dword index) const = 0;
  virtual void AddSearchPath(StringPtr directory) = 0;
  virtual void RemoveSearchPath(StringPtr directory) = 0;
  virtual void ClearSearchPaths() = 0;

  // The sum of Enumerate over the mounted archives in mount order.
  virtual _long EnumerateResources(ArchiveCallback callback, void* user1, void* user2) = 0;

 protected:
  virtual ~IResourceManager() = default;
};

}  // namespace Orvex
