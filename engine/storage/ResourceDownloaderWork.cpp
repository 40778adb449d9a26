#include "engine/common/StringFormatter.h"
#include "engine/platform/Clock.h"
#include "engine/storage/ResourceDownloader.h"
#include "engine/storage/RetryPause.h"

namespace Orvex {

struct ResourceDownloader::Choice {
  _long mSecond = -1;
  _long mThird = -1;
};

void ResourceDownloader::OnIdle(IDownloader* downloader, void* owner) {
  static_cast<ResourceDownloader*>(owner)->ChooseWork(static_cast<Downloader*>(downloader));
}

void ResourceDownloader::OnData(IDownloader*, const DownloadRequest& request, const void* data, _dword length,
                                _dword offset, void* owner) {
  static_cast<ResourceDownloader*>(owner)->Receive(request, data, length, offset);
}

void ResourceDownloader::OnEnd(IDownloader* downloader, const DownloadRequest& request, _bool complete,
                               void* owner) {
  static_cast<ResourceDownloader*>(owner)->RequestEnded(request, complete,
                                                        static_cast<Downloader*>(downloader)->IsStopping());
}

void ResourceDownloader::ChooseWork(Downloader* downloader) {
  LockScope hold(&mLock);
  // A stopping downloader takes no request: a chunk given to it would count
  // as in flight for good.
  if (downloader->IsStopping()) return;
  Choice choice;
  _bool done = _false;
  for (_long p = 3; p >= 0 && !done; --p) {
    for (_dword i = 0; i < mTasks[p].Count() && !done; ++i) {
      DownloadTask* task = mTasks[p][i];
      if (!task->IsPaused()) done = ChooseInTask(task, downloader, choice);
    }
  }
  if (!done) {
    const _long k = choice.mSecond >= 0 ? choice.mSecond : choice.mThird;
    if (k >= 0) RequestChunk(downloader, _dword(k));
  }
  CompleteWaitingTasks();
}

_bool ResourceDownloader::ChooseInTask(DownloadTask* task, Downloader* downloader, Choice& choice) {
  const _bool urgent = task->GetPriority() >= 2;
  const _bool hasBase = !downloader->GetName().IsEmpty();
  const _dword now = Clock::Tick();
  const Array<DownloadRes*>& resources = task->Resources();
  for (_dword r = 0; r < resources.Count(); ++r) {
    DownloadRes* res = resources[r];
    if (res->IsDone() || res->IsChecking() || res->mWeb == hasBase) continue;
    _dword first = 0, last = 0;
    const _bool ranged = downloader->ServesRanges() && mResChunks != _null && Span(res, first, last);
    if (!ranged) {
      // Ranges need a package offset; a source that serves none is asked
      // for the resource whole.
      if (!res->mWeb && downloader->ServesRanges() && !Span(res, first, last) && GiveUpUnreachable(res)) continue;
      if (res->mRequested || (!res->mWeb && downloader->ServesRanges())) continue;
      if (res->mWholeRequests != 0 && !IsDue(res->mRetryAt, now)) continue;
      res->mRequested = _true;
      res->mProblem = _null;
      ++res->mWholeRequests;
      downloader->RequestResource(res, res->mWeb ? res->mUrl : res->mName, task->GetName());
      return _true;
    }
    for (_dword k = first; k <= last; ++k) {
      if (mResChunks[k] == _null) AddToChunks(res);
      const ChunkRecord* chunk = mResChunks[k];
      if (chunk == _null || chunk->IsComplete() || !IsChunkDue(chunk, now)) continue;
      if (chunk->mFlag == 0) {
        if (urgent) {
          RequestChunk(downloader, k);
          return _true;
        }
        if (choice.mSecond < 0) choice.mSecond = k;
      } else if (urgent) {
        if (choice.mSecond < 0) choice.mSecond = k;
      } else if (choice.mThird < 0) {
        choice.mThird = k;
      }
    }
  }
  return _false;
}

_bool ResourceDownloader::IsChunkDue(const ChunkRecord* chunk, _dword now) const {
  return chunk->mInFlight == 0 && (chunk->mFailures == 0 || IsDue(chunk->mRetryAt, now));
}

_bool ResourceDownloader::HasNameSource() const {
  for (_dword i = 0; i < mDownloaders.Count(); ++i) {
    if (!mDownloaders[i]->GetName().IsEmpty() && !mDownloaders[i]->ServesRanges()) return _true;
  }
  return _false;
}

_bool ResourceDownloader::GiveUpUnreachable(DownloadRes* res) {
  if (HasNameSource()) return _false;
  const ManifestEntry* entry = Manifest() != _null ? Manifest()->Find(res->mName) : _null;
  res->GiveUp(entry == _null          ? u"not in the manifest"
              : entry->mOffset < 0    ? u"not inside the package"
                                      : u"beyond the package's end");
  Finished(res);
  return _true;
}

void ResourceDownloader::RequestChunk(Downloader* downloader, _dword k) {
  ChunkRecord* chunk = mResChunks[k];
  const ChunkSpan bounds = ChunkBounds(k);
  // A chunk of no bytes is no request.
  if (chunk == _null || bounds.mEnd <= bounds.mStart) return;
  const _bool fresh = chunk->mFlag == 0;
  chunk->Request(bounds.mStart, bounds.mEnd);
  ++chunk->mInFlight;
  // Only what is still missing: from the first missing byte to the last.
  const _dword start = chunk->mFrags.Count() != 0 ? chunk->mFrags[0].mOffset : bounds.mStart;
  _dword end = chunk->mFrags.Count() != 0 ? chunk->mFrags[chunk->mFrags.Count() - 1].mOffset : bounds.mEnd;
  // A source that reads larger spans cheaply takes the never-asked chunks
  // that follow a never-asked one in the same request.
  const _dword limit = downloader->ChunksPerRequest();
  for (_dword next = k + 1; fresh && end == bounds.mEnd && next < mResChunkCount && next - k < limit; ++next) {
    ChunkRecord* following = mResChunks[next];
    const ChunkSpan span = ChunkBounds(next);
    if (following == _null || following->mFlag != 0 || following->mInFlight != 0 || span.mEnd <= span.mStart) break;
    following->Request(span.mStart, span.mEnd);
    ++following->mInFlight;
    end = span.mEnd;
  }
  downloader->RequestRange(_null, start, end);
}

void ResourceDownloader::GiveUpChunk(_dword k, StringPtr reason) {
  Array<DownloadRes*> reses;
  for (_dword i = 0; i < mResChunks[k]->mReses.Count(); ++i) reses.Add(mResChunks[k]->mReses[i].mRes);
  for (_dword i = 0; i < reses.Count(); ++i) {
    reses[i]->GiveUp(reason.Str());
    RemoveFromChunks(reses[i]);
  }
}

void ResourceDownloader::RangeEnded(const DownloadRequest& request, _bool complete, _bool stopping) {
  if (mResChunks == _null || request.mEnd <= request.mStart) return;
  const _dword first = _dword(request.mStart) / _CHUNK_SIZE;
  const _dword last = _dword(request.mEnd - 1) / _CHUNK_SIZE;
  const _dword now = Clock::Tick();
  for (_dword k = first; k <= last && k < mResChunkCount; ++k) {
    ChunkRecord* chunk = mResChunks[k];
    if (chunk == _null) continue;
    if (chunk->mInFlight != 0) --chunk->mInFlight;
    // Bytes that came stay; only a chunk still missing some counts a failure.
    if (complete || stopping || chunk->IsComplete() || !chunk->IsTracked()) continue;
    if (++chunk->mFailures >= kMaxChunkFailures) {
      GiveUpChunk(k, StringFormatter::Format(u"bytes %u-%u not served after %u tries", ChunkBounds(k).mStart,
                                             ChunkBounds(k).mEnd, chunk->mFailures));
      continue;
    }
    chunk->mRetryAt = now + RetryPause(chunk->mFailures);
  }
}

void ResourceDownloader::CompleteWaitingTasks() {
  const _qword start = Clock::Counter();
  for (_dword i = 0; i < mWaiting.Count();) {
    if (Clock::ElapsedMilliseconds(start, Clock::Counter()) > kCompletionWalkMs) break;
    DownloadTask* task = mWaiting[i];
    if (!task->IsPaused() && task->AllDone()) {
      mWaiting.RemoveAt(i);
      task->Complete();
    } else {
      ++i;
    }
  }
}

}  // namespace Orvex
