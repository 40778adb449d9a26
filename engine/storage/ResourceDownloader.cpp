/*
 * Manages the downloaders, tasks, resources and package chunks behind resource loading. Tasks
 * register resources under a url key; equal keys share one counted resource, and a resource with a
 * known package range is also listed in each chunk it overlaps, once Start has built the chunk
 * table. Downloaders report back through callbacks set when they are added. The shared state is
 * guarded by mLock, which is taken again by callers that already hold it, so it must be
 * re-entrant. Downloaders are deleted after the lock scope that unlisted them has ended.
 */
#include "engine/storage/ResourceDownloader.h"

#include <new>

#include "engine/common/Kernel.h"
#include "engine/common/Path.h"
#include "engine/common/Print.h"
#include "engine/platform/Clock.h"
#include "engine/storage/CopyDownloader.h"
#include "engine/storage/IResourceManager.h"
#include "engine/storage/ResourceManifest.h"
#include "engine/storage/WebDownloader.h"

namespace Orvex {
namespace {

// Priority 0 also reads as Low.
const _char* PriorityLabel(_dword priority) {
  return priority == 3 ? u"High" : priority == 2 ? u"Normal" : u"Low";
}

_bool IsWebAddress(StringPtr url) { return String(url).StartsWith(u"http://", _false); }

void PrintDashes() {
  _char dashes[77];
  for (_dword i = 0; i < 76; ++i) dashes[i] = u'-';
  dashes[76] = 0;
  PrintTraceAndError(u"%ls", dashes);
}

}  // namespace

ResourceDownloader::ResourceDownloader(IResourceManager* manager, const ResourceManifest* manifest)
    : mManifest(manifest), mResources(397), mCheckQueue(OnCheckDone, this) {
  mStore.mManager = manager != _null ? manager : gKernel->GetResourceManager();
  mStore.mBlocks = &mBlocks;
  if (mManifest == _null) mManifest = static_cast<const ResourceManifest*>(gKernel->GetResourceIndex());
  gKernel->SetResourceDownloader(this);
  mSweeper.Post(SweepTask, this, 0);
  if (!mSweeper.Start(kSweepIntervalMs)) PrintTraceAndError(u"[DL] Downloader has no sweeper thread");
}

ResourceDownloader::~ResourceDownloader() {
  // The order matters: first the sweeper, which looks at the tasks, then the downloaders, which
  // deliver data, then the queued checks. After that no worker of this object is left to touch the
  // tables freed below.
  mSweeper.Stop();
  ClearDownloaders();
  // Checks still queued hold resources: they end first.
  mCheckQueue.Drain();
  {
    LockScope hold(&mLock);
    // The full task is counted in mLiveTasks but belongs to the downloader itself: 3 live tasks
    // with a full task among them are 2 leaks.
    const _dword leaks = mLiveTasks - (mFullTask != _null ? 1 : 0);
    if (leaks != 0) {
      PrintDashes();
      PrintTraceAndError(u"[RD] Caution! DownloadTask leaks : %d", leaks);
      PrintDashes();
    } else {
      PrintTrace(u"[RD] Congratulations! No resource loader leaks!");
    }
    // Tasks go whatever their reference count: nothing serves them any more.
    for (_dword p = 0; p < 4; ++p) {
      while (mTasks[p].Count() != 0) delete mTasks[p][mTasks[p].Count() - 1];
    }
    mFullTask = _null;
    // Chunk records point at resources, so they go before the resources do.
    FreeChunkTable();
    // Resources are deleted directly, whatever their reference count.
    for (auto* e = mResources.Head(); e != _null; e = e->Next()) delete e->mValue;
    mResources.Clear();
  }
  // Another downloader may have registered itself since; its registration must stay.
  if (gKernel->GetResourceDownloader() == this) gKernel->SetResourceDownloader(_null);
}

// Null when there is neither a given manifest nor a kernel one, so callers test the result first.
const ManifestContents* ResourceDownloader::Manifest() const {
  return mManifest != _null ? &mManifest->Contents() : _null;
}

// Downloaders --------------------------------------------------------------

IDownloader* ResourceDownloader::AddDownloader(Downloader* downloader) {
  if (downloader == _null) return _null;
  // Owner and callbacks are set before Start, since the worker may call them as soon as it runs.
  downloader->SetOwner(this);
  downloader->SetIdleCallback(OnIdle);
  downloader->SetDataCallback(OnData);
  downloader->SetEndCallback(OnEnd);
  {
    LockScope hold(&mLock);
    mDownloaders.Add(downloader);
    // Restarts the grace period of resources that wait for a source able to serve them.
    mSourceAddedAt = Clock::Tick();
  }
  // A downloader whose thread fails to start is only logged: it stays in the list and is still
  // returned to the caller.
  if (!downloader->Start()) {
    PrintTraceAndError(u"[DL] Downloader has no thread : %ls", downloader->GetName().Str());
  }
  return downloader;
}

// The lock covers mNextId; AddDownloader takes it a second time. Returns null when the allocation
// fails.
IDownloader* ResourceDownloader::CreateCopyDownloader(StringPtr path) {
  LockScope hold(&mLock);
  return AddDownloader(new (std::nothrow) CopyDownloader(&mLock, path, mNextId++));
}

IDownloader* ResourceDownloader::CreateWebDownloader(StringPtr url, WebConnection connection) {
  LockScope hold(&mLock);
  return AddDownloader(new (std::nothrow) WebDownloader(&mLock, url, mNextId++, connection));
}

void ResourceDownloader::DestroyDownloaders(Array<Downloader*>& downloaders) {
  // Outside the lock: a worker may be waiting for it in a callback.
  for (_dword i = 0; i < downloaders.Count(); ++i) delete downloaders[i];
  downloaders.Clear();
}

// The pointer is only compared with the list, so one that is not listed deletes nothing; the
// caller's pointer is cleared either way. Callbacks are left set here, unlike in ClearDownloaders.
void ResourceDownloader::RemoveDownloader(IDownloader*& downloader) {
  Array<Downloader*> gone;
  {
    LockScope hold(&mLock);
    for (_dword i = 0; i < mDownloaders.Count(); ++i) {
      if (mDownloaders[i] == downloader) {
        gone.Add(mDownloaders[i]);
        mDownloaders.RemoveAt(i);
        break;
      }
    }
  }
  downloader = _null;
  DestroyDownloaders(gone);
}

// Unlists every downloader under the lock and deletes them after it. With the callbacks cleared no
// request end is reported, so the marks of running requests are taken back by hand.
void ResourceDownloader::ClearDownloaders() {
  Array<Downloader*> gone;
  {
    LockScope hold(&mLock);
    for (_dword i = 0; i < mDownloaders.Count(); ++i) {
      mDownloaders[i]->ClearCallbacks();
      gone.Add(mDownloaders[i]);
    }
    mDownloaders.Clear();
    // Requests die with their downloaders, unheard of.
    for (auto* e = mResources.Head(); e != _null; e = e->Next()) e->mValue->mRequested = _false;
    // A chunk with a request in flight is not asked for again; a count left standing here would
    // block that chunk for later downloaders.
    for (_dword k = 0; mResChunks != _null && k < mResChunkCount; ++k) {
      if (mResChunks[k] != _null) mResChunks[k]->mInFlight = 0;
    }
  }
  DestroyDownloaders(gone);
}

_dword ResourceDownloader::GetDownloaderCount() const {
  LockScope hold(&mLock);
  return mDownloaders.Count();
}

// The lock ends with the call, so the pointer is good only until that downloader is removed or
// cleared.
IDownloader* ResourceDownloader::GetDownloader(_dword index) const {
  LockScope hold(&mLock);
  return index < mDownloaders.Count() ? mDownloaders[index] : _null;
}

// Downloaders without a name are passed over, as in pausing and resuming. With no named downloader
// the answer is true.
_bool ResourceDownloader::AreDownloadersPaused() const {
  LockScope hold(&mLock);
  for (_dword i = 0; i < mDownloaders.Count(); ++i) {
    if (!mDownloaders[i]->GetName().IsEmpty() && !mDownloaders[i]->IsPaused()) return _false;
  }
  return _true;
}

void ResourceDownloader::PauseDownloaders() {
  LockScope hold(&mLock);
  for (_dword i = 0; i < mDownloaders.Count(); ++i) {
    if (!mDownloaders[i]->GetName().IsEmpty()) mDownloaders[i]->Pause();
  }
}

void ResourceDownloader::ResumeDownloaders() {
  LockScope hold(&mLock);
  for (_dword i = 0; i < mDownloaders.Count(); ++i) {
    if (!mDownloaders[i]->GetName().IsEmpty()) mDownloaders[i]->Resume();
  }
}

// Tasks --------------------------------------------------------------------

DownloadTask* ResourceDownloader::NewTask(_dword priority, void* user) {
  // The priority is the index into the four task lists, so 7 becomes 3. The caller holds the lock.
  if (priority > 3) priority = 3;
  DownloadTask* task = new (std::nothrow) DownloadTask(this, priority, user);
  if (task == _null) return _null;
  mTasks[priority].Add(task);
  ++mLiveTasks;
  return task;
}

IDownloadTask* ResourceDownloader::CreateTask(_dword priority, void* user) {
  LockScope hold(&mLock);
  return NewTask(priority, user);
}

IDownloadTask* ResourceDownloader::CreateLoadingTask(_dword priority, void* user, DownloadTaskCallback callback,
                                                     void* data) {
  LockScope hold(&mLock);
  DownloadTask* task = NewTask(priority, user);
  if (task == _null) return _null;
  task->SetCompletion(callback, data);
  // Work is chosen for unpaused tasks, so nothing is fetched for this one while it stays paused.
  // mWaiting lists it for the completion walk.
  task->Pause();
  mWaiting.Add(task);
  return task;
}

void ResourceDownloader::ReleaseTask(IDownloadTask*& task) {
  LockScope hold(&mLock);
  DownloadTask* held = static_cast<DownloadTask*>(task);
  task = _null;
  // Giving up the last reference deletes the task, so mFullTask is cleared beforehand and does not
  // point at a dying object.
  if (held == mFullTask && held->GetReferenceCount() == 1) mFullTask = _null;
  ReferencedObject::Release(held);
}

// Undoes NewTask when a task goes. The list is found through the task's priority, so that field
// must still name the list the task is in.
void ResourceDownloader::ForgetTask(DownloadTask* task) {
  mTasks[task->GetPriority()].Remove(task);
  mWaiting.Remove(task);
  if (mFullTask == task) mFullTask = _null;
  if (mLiveTasks != 0) --mLiveTasks;
}

void ResourceDownloader::DestroyAllTasks() {
  LockScope hold(&mLock);
  for (_dword p = 0; p < 4; ++p) {
    // Deleting a task takes it out of its list, so the walk runs from the end: with 3 tasks, i is
    // 2, 1, 0. The count is compared again in case a deletion shortened the list further. The full
    // task is spared.
    for (_dword i = mTasks[p].Count(); i-- > 0;) {
      if (i < mTasks[p].Count() && mTasks[p][i] != mFullTask) delete mTasks[p][i];
    }
  }
}

void ResourceDownloader::MoveTask(DownloadTask* task, _dword priority) {
  if (priority > 3) priority = 3;
  if (priority == task->GetPriority()) return;
  // The task leaves the old list before its priority changes, because that priority is what finds
  // the list. It joins the new list at the end.
  mTasks[task->GetPriority()].Remove(task);
  task->SetPriorityField(priority);
  mTasks[priority].Add(task);
}

void ResourceDownloader::NotifyResource(StringPtr url, IDownloadTask* task) {
  if (mResourceCallback != _null) mResourceCallback(url, task);
}

// Goes from priority 3 down to 1, leaving out priority 0 and tasks without a user value, as the
// full task is when Start makes it. The callback runs under the lock and should be brief.
void ResourceDownloader::EnumerateResources(DownloadEnumCallback callback, void* user) {
  LockScope hold(&mLock);
  if (callback == _null) return;
  for (_dword p = 3; p >= 1; --p) {
    for (_dword i = 0; i < mTasks[p].Count(); ++i) {
      DownloadTask* task = mTasks[p][i];
      if (task->GetUserValue() == _null) continue;
      for (_dword r = 0; r < task->Resources().Count(); ++r) {
        const DownloadRes* res = task->Resources()[r];
        callback(res->mUrl, res->mLength, res->mFinished, task->GetUserValue(), p, user);
      }
    }
  }
}

// Resources ----------------------------------------------------------------

DownloadRes* ResourceDownloader::Register(DownloadTask* task, StringPtr givenName, StringPtr givenUrl) {
  // Package resources are named by either text alone.
  const String url = String(givenUrl).IsEmpty() ? String(givenName) : String(givenUrl);
  const String name = String(givenName).IsEmpty() ? url : String(givenName);
  const _bool web = IsWebAddress(url);
  // Web urls keep their case; other names are made lower case and canonical, so different
  // spellings of one path share a resource.
  const String key = web ? url : LowerCanonicalPath(url);
  // Called before the lookup, so the callback also hears of resources that are already registered.
  NotifyResource(key, task);
  if (task != mFullTask && mStore.mVerbose) {
    PrintTrace(u"[DL] Start to download : %ls (%ls) (%ls)", name.Str(), key.Str(),
               PriorityLabel(task->GetPriority()));
  }
  // Each repeated registration adds a reference, which a DropResource call must give back.
  if (auto* e = mResources.Find(key)) {
    ++e->mValue->mReferences;
    return e->mValue;
  }
  _bool exists = _false;
  _long length = -1;
  _long offset = -1;
  Digest md5 = kZeroDigest;
  // A web resource takes the manifest's MD5 value too; its length stays
  // unknown and it is never inside the package.
  if (Manifest() != _null) {
    if (const ManifestEntry* entry = Manifest()->Find(name)) {
      md5 = entry->mMd5;
      if (!web) {
        offset = entry->mOffset;
        // A negative offset means the item has no place in the package, so its length is taken as
        // unknown too.
        length = entry->mOffset < 0 ? -1 : _long(entry->mLength);
      }
    }
  }
  if (!web) exists = mStore.mManager != _null && mStore.mManager->HasResource(name);
  DownloadRes* res =
      new (std::nothrow) DownloadRes(&mStore, web ? name : LowerCanonicalPath(name), key, web, length, offset, md5);
  if (res == _null) return _null;
  mResources.Insert(key, res);
  if (exists) {
    // A resource the manager already has counts as fully arrived. An unknown length becomes 0, so
    // that length and finished bytes agree, and the resource joins no chunks.
    if (res->mLength < 0) res->mLength = 0;
    res->mFinished = _dword(res->mLength);
    return res;
  }
  res->Reset();
  // Before Start there is no chunk table; Start adds the resources registered until then.
  if (web || res->IsDone() || mResChunks == _null) return res;
  AddToChunks(res);
  return res;
}

// Gives back one reference from Register; the last one deletes the resource.
void ResourceDownloader::DropResource(DownloadRes* res) {
  if (res == _null || res->mReferences == 0) return;
  if (--res->mReferences != 0) return;
  // The chunks hold plain pointers to the resource, so it leaves them before it is deleted.
  RemoveFromChunks(res);
  if (auto* e = mResources.Find(res->mUrl)) {
    if (e->mValue == res) mResources.Remove(e);
  }
  delete res;
}

// Finds the first and last chunk a resource touches; false when it has no usable range in the
// package. The end is added up in 64 bits, so a large offset plus length cannot wrap round.
_bool ResourceDownloader::Span(const DownloadRes* res, _dword& first, _dword& last) const {
  if (res->mWeb || res->mOffset < 0 || res->mLength <= 0) return _false;
  const _qword end = _qword(res->mOffset) + _qword(res->mLength);
  if (end > mTotalSize) return _false;
  first = _dword(res->mOffset) / _CHUNK_SIZE;
  // Counts from the last byte, not the end: a resource that ends exactly where chunk 2 ends has
  // last = 2, not 3.
  last = _dword((end - 1) / _CHUNK_SIZE);
  return last < mResChunkCount;
}

// Both bounds are cut to the package size: in a package of two and a half chunks, chunk 2 is half
// as long, and a chunk past the end is empty.
ChunkSpan ResourceDownloader::ChunkBounds(_dword k) const {
  const _qword start = _qword(k) * _CHUNK_SIZE;
  const _qword end = start + _CHUNK_SIZE;
  ChunkSpan span;
  span.mStart = start < mTotalSize ? _dword(start) : mTotalSize;
  span.mEnd = end < mTotalSize ? _dword(end) : mTotalSize;
  return span;
}

void ResourceDownloader::AddToChunks(DownloadRes* res) {
  _dword first = 0, last = 0;
  if (mResChunks == _null || !Span(res, first, last)) return;
  for (_dword k = first; k <= last; ++k) {
    if (mResChunks[k] == _null) mResChunks[k] = new (std::nothrow) ChunkRecord();
    if (mResChunks[k] == _null) continue;
    ChunkRecord* chunk = mResChunks[k];
    // A resource already listed here is skipped, so adding it twice does not double its share.
    if (chunk->ShareOf(res) != _null) continue;
    // Bytes of this chunk that arrived before the resource joined never
    // reach it: such a chunk starts over.
    const ChunkSpan bounds = ChunkBounds(k);
    // The overlap of resource and chunk: for a chunk of 100 to 200 and a resource of 150 to 260 it
    // is 150 to 200.
    const _dword start = _dword(res->mOffset) > bounds.mStart ? _dword(res->mOffset) : bounds.mStart;
    const _qword resEnd = _qword(res->mOffset) + _qword(res->mLength);
    const _dword end = resEnd < bounds.mEnd ? _dword(resEnd) : bounds.mEnd;
    // The reset comes before the new share is added, and costs the resources already in the chunk
    // the bytes they got from it.
    if (chunk->mFlag != 0 && !chunk->IsMissing(start, end)) ResetChunk(k, _null);
    chunk->mReses.Add(ChunkShare{res, 0});
  }
}

// Needs the same span that AddToChunks used, so a resource's offset and length must not change
// while it is in chunks. A record left without shares is deleted, and pointers to it held by a
// caller are then stale.
void ResourceDownloader::RemoveFromChunks(DownloadRes* res) {
  _dword first = 0, last = 0;
  if (mResChunks == _null || !Span(res, first, last)) return;
  for (_dword k = first; k <= last; ++k) {
    ChunkRecord* chunk = mResChunks[k];
    if (chunk == _null) continue;
    chunk->RemoveShare(res);
    if (chunk->mReses.Count() == 0) {
      delete chunk;
      mResChunks[k] = _null;
    }
  }
}

const ChunkRecord* ResourceDownloader::GetChunk(_dword k) const {
  LockScope hold(&mLock);
  return mResChunks != _null && k < mResChunkCount ? mResChunks[k] : _null;
}

void ResourceDownloader::BuildChunkTable() {
  if (mResChunks != _null) return;
  mTotalSize = Manifest() != _null ? Manifest()->mTotalSize : 0;
  // The extra slot takes the partial last chunk. A package of exactly two chunks gets three slots,
  // the third of which stays empty.
  mResChunkCount = mTotalSize / _CHUNK_SIZE + 1;
  mResChunks = new (std::nothrow) ChunkRecord*[mResChunkCount]();
  // A count of 0 keeps the range checks false when the table could not be allocated.
  if (mResChunks == _null) mResChunkCount = 0;
}

void ResourceDownloader::FreeChunkTable() {
  if (mResChunks == _null) return;
  for (_dword k = 0; k < mResChunkCount; ++k) delete mResChunks[k];
  delete[] mResChunks;
  mResChunks = _null;
  mResChunkCount = 0;
}

_bool ResourceDownloader::SetChunkList(const ChunkList& list) {
  LockScope hold(&mLock);
  const _dword total = Manifest() != _null ? Manifest()->mTotalSize : 0;
  // A list of another length would describe other chunk contents; it is refused and the present
  // list stays in use.
  if (list.PackageLength() != total || list.Count() == 0) {
    PrintTraceAndError(u"[DL] Chunk list of %u bytes does not fit a package of %u", list.PackageLength(), total);
    return _false;
  }
  mChunkList.CopyFrom(list);
  mChecksChunks = _true;
  // At first every listed chunk is checked; a range source that ends early can lower this bound.
  mCheckedChunks = mChunkList.Count();
  return _true;
}

// Builds the chunk table, then the full task over all the resources. A second call does nothing
// while the full task exists. If the task cannot be allocated the table stays, and the next call
// goes on from there.
void ResourceDownloader::Start() {
  LockScope hold(&mLock);
  if (mFullTask != _null) return;
  BuildChunkTable();
  // Resources registered before the table existed join it now.
  for (auto* e = mResources.Head(); e != _null; e = e->Next()) {
    // A resource that is done or being checked has its bytes already and needs no chunks.
    if (!e->mValue->IsDone() && !e->mValue->IsChecking()) AddToChunks(e->mValue);
  }
  mFullTask = NewTask(kPriorityLow, _null);
  if (mFullTask == _null) return;
  mFullTask->Pause();
  // Comes after BuildChunkTable, so that resources registered by this call can join their chunks
  // directly.
  mFullTask->AddAllResources();
}

void ResourceDownloader::Stop() {
  LockScope hold(&mLock);
  if (mFullTask != _null) {
    DownloadTask* task = mFullTask;
    // Cleared before the delete, so nothing reached from the task's destruction finds it as the
    // full task. The task goes whatever its reference count.
    mFullTask = _null;
    delete task;
  }
  // Resources of other tasks stay registered without chunks; a later Start builds a new table and
  // adds the unfinished ones.
  FreeChunkTable();
}

// Byte counters -------------------------------------------------------------

_float ResourceDownloader::GetSpeed(_dword seconds) {
  LockScope hold(&mLock);
  CountBytes(0);
  if (seconds == 0) return 0.0f;
  // Asking for 20 seconds averages over the 10 buckets there are, not over 20.
  if (seconds > kSpeedBuckets) seconds = kSpeedBuckets;
  _qword sum = 0;
  for (_dword i = 0; i < seconds; ++i) sum += mBuckets[i];
  // Units of 1024 bytes per second: 307200 bytes over 3 seconds give 100.
  return _float(sum) / 1024.0f / _float(seconds);
}

void ResourceDownloader::ResetByteCount() {
  LockScope hold(&mLock);
  // Only the total restarts; the buckets behind GetSpeed keep their counts.
  mByteCount = 0;
}

_qword ResourceDownloader::GetByteCount() const {
  LockScope hold(&mLock);
  return mByteCount;
}

}  // namespace Orvex
