#pragma once

#include "engine/common/Array.h"
#include "engine/common/Hash.h"
#include "engine/common/KeptBlocks.h"
#include "engine/platform/WorkerThread.h"
#include "engine/storage/ChunkList.h"
#include "engine/storage/ChunkRecord.h"
#include "engine/storage/DownloadCheckQueue.h"
#include "engine/storage/Downloader.h"
#include "engine/storage/DownloadRes.h"
#include "engine/storage/DownloadTask.h"
#include "engine/storage/IResourceDownloader.h"
#include "engine/storage/ManifestContents.h"

namespace Orvex {

class IResourceManager;
class ResourceManifest;

// The engine's resource downloader (see IResourceDownloader). While it
// exists it is the kernel's resource downloader.
//
// Work is chosen whenever a downloader's queue runs empty: the chunks of
// unpaused tasks, priority 3 first. For priorities 3 and 2 the first chunk
// never asked for is taken at once; otherwise the first never-asked chunk
// found, else the first asked-for chunk still missing bytes (a request that
// failed). A chunk with a request in flight is not asked for again, and one
// whose request failed waits RetryPause before the next. A chunk whose
// requests failed kMaxChunkFailures times gives its resources up, as does a
// whole resource fetched kMaxWholeRequests times without arriving. A
// resource no downloader can serve (a url with no downloader without a
// base; a package resource with no span and no source that fetches by
// name) waits kSourceGraceMs for one to be added, counted again from each
// downloader added, then is given up. Once every range source said (in a
// 416 answer) that its package is shorter than the manifest's, the
// resources beyond its end are given up at once; with a chunk list, the
// chunk that holds that end is no longer checked as a chunk (its
// resources' own MD5 still are).
//
// While there is no downloader at all nothing idles: a sweeper thread then
// looks at the tasks every kSweepIntervalMs, so that their resources still
// fail after the grace and the tasks complete.
class ResourceDownloader : public IResourceDownloader {
 public:
  static constexpr _dword kMaxChunkFailures = 5;
  static constexpr _dword kMaxWholeRequests = 5;
  static constexpr _dword kSpeedBuckets = 10;
  // Collected bytes kept for reuse: at most this many blocks and bytes.
  static constexpr _dword kKeptBlocks = 96;
  static constexpr _dword kKeptBytes = 24u << 20;
  static constexpr _dword kCompletionWalkMs = 30;
  static constexpr _dword kSourceGraceMs = 2000;
  static constexpr _long kSweepIntervalMs = 100;
  // A cut whole answer that kept at least this many new bytes is progress,
  // not a failed try; such resumes are bounded by the resource's length.
  static constexpr _dword kResumeProgress = 65536;

  // The manager and manifest default to the kernel's.
  explicit ResourceDownloader(IResourceManager* manager = _null, const ResourceManifest* manifest = _null);
  ~ResourceDownloader() override;

  void Destroy() override { delete this; }
  void SetVerbose(_bool verbose) override {
    LockScope hold(&mLock);
    mStore.mVerbose = verbose;
  }
  _bool IsVerbose() const override {
    LockScope hold(&mLock);
    return mStore.mVerbose;
  }
  void SetResourceCallback(ResourceCallback callback) override { mResourceCallback = callback; }
  IDownloader* CreateCopyDownloader(StringPtr path) override;
  IDownloader* CreateWebDownloader(StringPtr url, WebConnection connection) override;
  void RemoveDownloader(IDownloader*& downloader) override;
  void ClearDownloaders() override;
  _dword GetDownloaderCount() const override;
  IDownloader* GetDownloader(_dword index) const override;
  IDownloadTask* CreateTask(_dword priority, void* user) override;
  IDownloadTask* CreateLoadingTask(_dword priority, void* user, DownloadTaskCallback callback, void* data) override;
  void ReleaseTask(IDownloadTask*& task) override;
  void DestroyAllTasks() override;
  _bool AreDownloadersPaused() const override;
  void PauseDownloaders() override;
  void ResumeDownloaders() override;
  void Start() override;
  void Stop() override;
  _float GetSpeed(_dword seconds) override;
  void ResetByteCount() override;
  _qword GetByteCount() const override;
  void EnumerateResources(DownloadEnumCallback callback, void* user) override;

  // The digests of the package's chunks (Start or before): each chunk is
  // then checked once complete, and only a bad chunk comes again. False,
  // logged, for a list of another package length than the manifest's.
  _bool SetChunkList(const ChunkList& list);

  // The full task made by Start, or null.
  IDownloadTask* GetFullTask() const { return mFullTask; }
  _dword GetChunkCount() const { return mResChunkCount; }
  // The chunk record of package chunk k (null while none).
  const ChunkRecord* GetChunk(_dword k) const;
  _dword GetLiveTasks() const { return mLiveTasks; }

  // For tasks and their resources (under the lock).
  ResourceLock* Lock() { return &mLock; }
  IResourceManager* Manager() const { return mStore.mManager; }
  const ManifestContents* Manifest() const;
  DownloadRes* Register(DownloadTask* task, StringPtr name, StringPtr url);
  void DropResource(DownloadRes* res);
  void MoveTask(DownloadTask* task, _dword priority);
  void ForgetTask(DownloadTask* task);
  void NotifyResource(StringPtr url, IDownloadTask* task);

  // Receiving data (ResourceDownloaderData.cpp): a range of the package
  // at `offset`, or a whole resource. Takes the lock to collect the bytes;
  // resources whose last byte came are checked and stored after it is
  // released, on the check queue's thread (or on the calling thread while
  // that queue is full).
  void Receive(const DownloadRequest& request, const void* data, _dword length, _dword offset);

 private:
  struct Choice;
  using ResourceTable = Hash<String, DownloadRes*>;

  IDownloader* AddDownloader(Downloader* downloader);
  void DestroyDownloaders(Array<Downloader*>& downloaders);
  DownloadTask* NewTask(_dword priority, void* user);
  void BuildChunkTable();
  void FreeChunkTable();
  void AddToChunks(DownloadRes* res);
  void RemoveFromChunks(DownloadRes* res);
  _bool Span(const DownloadRes* res, _dword& first, _dword& last) const;
  ChunkSpan ChunkBounds(_dword k) const;

  // Choosing work (ResourceDownloaderWork.cpp).
  static void OnIdle(IDownloader* downloader, void* owner);
  static void OnData(IDownloader* downloader, const DownloadRequest& request, const void* data, _dword length,
                     _dword offset, void* owner);
  static void OnEnd(IDownloader* downloader, const DownloadRequest& request, _bool complete, void* owner);
  // With a null downloader only the resources no source can serve are
  // looked at.
  void ChooseWork(Downloader* downloader);
  static _bool SweepTask(WorkerThread* worker, void* owner, _dword);
  void Sweep();
  _bool ChooseInTask(DownloadTask* task, Downloader* downloader, Choice& choice);
  void RequestChunk(Downloader* downloader, _dword k);
  // Whether a chunk may be asked for now.
  _bool IsChunkDue(const ChunkRecord* chunk, _dword now) const;
  static constexpr _qword kUnknownEnd = ~_qword(0);
  void FindSources(Choice& choice) const;
  // True while the resource may still wait for a downloader that serves it.
  _bool WaitForSource(DownloadRes* res, _dword now);
  void GiveUpUnservable(DownloadRes* res, const Choice& choice);
  void GiveUpBeyond(DownloadRes* res, _qword served);
  // A range source named its size: what no range source holds fails.
  void SourceSizeKnown(Downloader* downloader, _long size);
  void CompleteWaitingTasks();

  // Receiving (ResourceDownloaderData.cpp).
  void CountBytes(_dword length);
  // A whole answer, or the bytes of a cut one (from `offset` on: the rest
  // of what was kept).
  void ReceiveWhole(const DownloadRequest& request, const _byte* bytes, _dword length, _dword offset,
                    Array<DownloadCheck*>& checks);
  void ReceiveRange(const _byte* bytes, _dword length, _dword offset, Array<DownloadCheck*>& checks);
  void ReceivePiece(_dword k, _dword start, _dword end, const _byte* data, Array<DownloadCheck*>& checks);
  // With a chunk list: the piece joins the chunk's held bytes; false while
  // the chunk is not complete and good (a bad one starts over).
  _bool HoldPiece(_dword k, const Array<ChunkSpan>& fresh, _dword start, const _byte* data);
  // The chunk's bytes start over; false.
  _bool ChunkFailed(_dword k, StringPtr reason);
  // Hands the bytes of `span` (data at package offset `start`) to the
  // chunk's resources; false once the chunk record went with them.
  _bool Deliver(_dword k, const ChunkSpan& span, _dword start, const _byte* data, Array<DownloadCheck*>& checks);
  // Every byte of the resource is here: it leaves its chunks and its check
  // joins `checks`.
  void Arrived(DownloadRes* res, Array<DownloadCheck*>& checks);
  // Takes the lock: the resources hear how their checks went.
  void EndChecks(Array<DownloadCheck*>& checks);
  void EndCheck(DownloadCheck* check);
  static void OnCheckDone(DownloadCheck* check, void* owner);
  void ChecksumFailed(DownloadRes* res);
  // Forgets what arrived of chunk k; its resources lose the bytes they got
  // from it.
  void ResetChunk(_dword k, DownloadRes* failed);
  void GiveUpChunk(_dword k, StringPtr reason);
  void Finished(DownloadRes* res);
  // A request left its downloader; `stopping`: the downloader is going,
  // which is no failure of the source.
  void RequestEnded(Downloader* downloader, const DownloadRequest& request, _bool complete);
  void RangeEnded(Downloader* downloader, const DownloadRequest& request, _bool complete, _bool stopping);

  mutable ResourceLock mLock;
  DownloadStore mStore;
  // Collected bytes of finished resources, kept for the next ones: a
  // package's resources come and go by the thousand.
  KeptBlocks mBlocks{kKeptBlocks, kKeptBytes};
  const ResourceManifest* mManifest;
  ChunkList mChunkList;
  _bool mChecksChunks = _false;
  ResourceCallback mResourceCallback = _null;
  Array<Downloader*> mDownloaders;
  _dword mNextId = 0;
  // The tick the last downloader was added.
  _dword mSourceAddedAt = 0;
  Array<DownloadTask*> mTasks[4];
  Array<DownloadTask*> mWaiting;
  DownloadTask* mFullTask = _null;
  ResourceTable mResources;
  ChunkRecord** mResChunks = _null;
  _dword mResChunkCount = 0;
  _dword mTotalSize = 0;
  _dword mLiveTasks = 0;
  _qword mByteCount = 0;
  _dword mBuckets[kSpeedBuckets] = {};
  _dword mBucketSecond = 0;
  // Drained before the resources go.
  DownloadCheckQueue mCheckQueue;
  // The chunks from this one on are not checked as chunks: a range source
  // ends inside it.
  _dword mCheckedChunks = 0;
  // Stopped first of all in the destructor.
  WorkerThread mSweeper;
};

}  // namespace Orvex
