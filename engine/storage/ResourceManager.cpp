/*
 * Keeps the resource manager's own state: its place in the kernel, memory streams, the data key,
 * the failure count and the search paths. The constructor registers the manager and notes the next
 * stream serial; the destructor uses that serial to report streams still alive, then unmounts the
 * archives. The other methods of the class here hold the recursive mLock, so a callback on the
 * same thread may call back in while other threads wait. Search paths are stored in one normal
 * form with a use count, so each addition needs its own removal.
 */
#include "engine/storage/ResourceManager.h"

#include <cstring>

#include "engine/common/Kernel.h"
#include "engine/common/Memory.h"
#include "engine/common/Path.h"
#include "engine/common/Print.h"
#include "engine/storage/DataStream.h"
#include "engine/storage/MemStream.h"

namespace Orvex {

namespace {

constexpr _dword kRuleLength = 76;

void PrintRule() {
  // One element more than the dashes, for the terminating zero.
  _char rule[kRuleLength + 1];
  for (_dword i = 0; i < kRuleLength; ++i) rule[i] = u'-';
  rule[kRuleLength] = 0;
  PrintTraceAndError(u"%ls", rule);
}

// Adding, removing and counting all go through this form, so spellings that differ only in letter
// case or separators mean the same path.
String SearchPathText(StringPtr directory) {
  String text = NormalisePathSeparators(directory);
  return text.ToLower();
}

}  // namespace

IResourceManager* GetOrCreateResourceManager() {
  IResourceManager* manager = gKernel->GetResourceManager();
  if (manager != _null) return manager;
  // The constructor registers the new manager with the kernel, so the next call finds it there.
  manager = new ResourceManager();
  PrintTrace(u"[KL] ResourceManager Created");
  return manager;
}

ResourceManager::ResourceManager() : mFirstStream(DataStream::NextSerial()) { gKernel->SetResourceManager(this); }

ResourceManager::~ResourceManager() {
  LockScope hold(&mLock);
  Array<DataStream*> leaked;
  // Starting at mFirstStream leaves out streams made before this manager existed.
  DataStream::ListLive(mFirstStream, leaked);
  if (leaked.IsEmpty()) {
    PrintTrace(u"[RD] Congratulations! No data stream leaks!");
  } else {
    PrintRule();
    PrintTraceAndError(u"[RD] Caution! DataStream leaks : %d", _long(leaked.Count()));
    for (DataStream* stream : leaked) {
      PrintTraceAndError(u"[RD] Leaked data stream : %ls", stream->GetName().Str());
      // A leaked stream outlives the manager and must not go on using mLock, which is destroyed
      // with it.
      stream->DetachLock();
    }
    PrintRule();
  }
  UnmountAll();
  // Another manager may have registered since; its registration is left alone.
  if (gKernel->GetResourceManager() == this) gKernel->SetResourceManager(_null);
}

void ResourceManager::SetOpenCallback(OpenResourceCallback callback) {
  LockScope hold(&mLock);
  mOpenCallback = callback;
}

// The bytes are copied, so the caller's buffer may change afterwards. An empty buffer gives a
// stream with a null block; a null result means the allocation failed.
IDataStream* ResourceManager::CreateMemStream(StringPtr name, const ByteBuffer& buffer, const Digest& checksum) {
  LockScope hold(&mLock);
  void* block = buffer.Size() != 0 ? SharedAllocate(buffer.Data(), buffer.Size()) : _null;
  if (buffer.Size() != 0 && block == _null) return _null;
  IDataStream* stream = new MemStream(&mLock, name, block, buffer.Size(), checksum);
  // Gives up this method's own hold on the block, which relies on the stream having taken one for
  // itself.
  SharedRelease(block);
  return stream;
}

IDataStream* ResourceManager::NewMemStream(StringPtr name, _dword length, const Digest& checksum) {
  LockScope hold(&mLock);
  void* block = length != 0 ? SharedAllocate(length) : _null;
  if (length != 0 && block == _null) return _null;
  // Cleared so that a reader finds zeros wherever nothing has been written yet.
  if (block != _null) std::memset(block, 0, length);
  IDataStream* stream = new MemStream(&mLock, name, block, length, checksum);
  SharedRelease(block);
  return stream;
}

IDataStream* ResourceManager::AddReference(IDataStream* stream) {
  LockScope hold(&mLock);
  if (stream != _null) AsDataStream(stream)->AddReference();
  return stream;
}

_bool ResourceManager::Release(IDataStream*& stream) {
  LockScope hold(&mLock);
  return ReleaseStream(stream);
}

void ResourceManager::ResetFailureCount() {
  LockScope hold(&mLock);
  // Inside an object's load the count is kept, so a nested call cannot wipe failures the outer
  // load has gathered.
  if (mLoadStack.IsEmpty()) mFailureCount = 0;
}

void ResourceManager::SetDataKey(StringPtr key) {
  LockScope hold(&mLock);
  mDataKey = key.Str();
}

String ResourceManager::GetDataKey() const {
  LockScope hold(&mLock);
  // Returned by value: the copy is made under the lock and stays valid after a later SetDataKey.
  return mDataKey;
}

_dword ResourceManager::GetSearchPathCount() const {
  LockScope hold(&mLock);
  return mSearchPaths.Count();
}

String ResourceManager::GetSearchPath(_dword index) const {
  LockScope hold(&mLock);
  return index < mSearchPaths.Count() ? mSearchPaths[index].mDirectory : String();
}

_dword ResourceManager::GetSearchPathUses(StringPtr directory) const {
  LockScope hold(&mLock);
  const String text = SearchPathText(directory);
  for (const SearchPath& path : mSearchPaths) {
    if (path.mDirectory == text) return path.mUses;
  }
  return 0;
}

// A path added again keeps its place and only gains a use. After adding a, b, a, the lookup still
// tries b before a, and a needs two removals to go.
void ResourceManager::AddSearchPath(StringPtr directory) {
  LockScope hold(&mLock);
  const String text = SearchPathText(directory);
  for (SearchPath& path : mSearchPaths) {
    if (path.mDirectory == text) {
      ++path.mUses;
      return;
    }
  }
  mSearchPaths.Add(SearchPath{text, 1});
}

void ResourceManager::RemoveSearchPath(StringPtr directory) {
  LockScope hold(&mLock);
  const String text = SearchPathText(directory);
  for (_dword i = 0; i < mSearchPaths.Count(); ++i) {
    if (mSearchPaths[i].mDirectory != text) continue;
    if (--mSearchPaths[i].mUses == 0) mSearchPaths.RemoveAt(i);
    // Texts are unique in the list, so the search can stop here; a directory that is not listed
    // changes nothing.
    break;
  }
  if (mSearchPaths.IsEmpty()) mSearchPaths.Clear(_true);
}

void ResourceManager::ClearSearchPaths() {
  LockScope hold(&mLock);
  mSearchPaths.Clear(_true);
}

_long ResourceManager::EnumerateResources(ArchiveCallback callback, void* user1, void* user2) {
  LockScope hold(&mLock);
  _long count = 0;
  // The callback runs inside this loop under the lock, so it must not mount or unmount archives.
  for (IDataArchive* archive : mArchives) count += archive->Enumerate(callback, user1, user2);
  return count;
}

}  // namespace Orvex
