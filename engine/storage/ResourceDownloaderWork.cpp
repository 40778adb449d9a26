#include "engine/common/StringFormatter.h"
#include "engine/platform/Clock.h"
#include "engine/storage/ResourceDownloader.h"
#include "engine/storage/RetryPause.h"

namespace Orvex {

struct ResourceDownloader::Choice {
  _long mSecond = -1;
  _long mThird = -1;
  // The downloaders there are: some fetch urls (no base), some names, some
  // ranges of the package; the package bytes the range sources hold
  // (kUnknownEnd while one of them has not said).
  _bool mUrlSource = _false;
  _bool mNameSource = _false;
  _bool mRangeSource = _false;
  _qword mServedEnd = kUnknownEnd;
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
  static_cast<ResourceDownloader*>(owner)->RequestEnded(static_cast<Downloader*>(downloader), request, complete);
}

void ResourceDownloader::FindSources(Choice& choice) const {
  _qword served = 0;
  for (_dword i = 0; i < mDownloaders.Count(); ++i) {
    const Downloader* d = mDownloaders[i];
    if (d->GetName().IsEmpty()) {
      choice.mUrlSource = _true;
    } else if (!d->ServesRanges()) {
      choice.mNameSource = _true;
    } else {
      choice.mRangeSource = _true;
      const _qword size = d->GetSourceSize() < 0 ? kUnknownEnd : _qword(d->GetSourceSize());
      if (size > served) served = size;
    }
  }
  choice.mServedEnd = choice.mRangeSource ? served : kUnknownEnd;
}

_bool ResourceDownloader::SweepTask(WorkerThread*, void* owner, _dword) {
  static_cast<ResourceDownloader*>(owner)->Sweep();
  return _true;
}

void ResourceDownloader::Sweep() {
  {
    LockScope hold(&mLock);
    if (mDownloaders.Count() != 0) return;
  }
  ChooseWork(_null);
}

void ResourceDownloader::ChooseWork(Downloader* downloader) {
  LockScope hold(&mLock);
  // A stopping downloader takes no request: a chunk given to it would count
  // as in flight for good.
  if (downloader != _null && downloader->IsStopping()) return;
  Choice choice;
  FindSources(choice);
  _bool done = _false;
  for (_long p = 3; p >= 0 && !done; --p) {
    for (_dword i = 0; i < mTasks[p].Count() && !done; ++i) {
      DownloadTask* task = mTasks[p][i];
      if (!task->IsPaused()) done = ChooseInTask(task, downloader, choice);
    }
  }
  if (!done && downloader != _null) {
    const _long k = choice.mSecond >= 0 ? choice.mSecond : choice.mThird;
    if (k >= 0) RequestChunk(downloader, _dword(k));
  }
  CompleteWaitingTasks();
}

_bool ResourceDownloader::ChooseInTask(DownloadTask* task, Downloader* downloader, Choice& choice) {
  const _bool urgent = task->GetPriority() >= 2;
  const _bool hasBase = downloader != _null && !downloader->GetName().IsEmpty();
  const _dword now = Clock::Tick();
  const Array<DownloadRes*>& resources = task->Resources();
  for (_dword r = 0; r < resources.Count(); ++r) {
    DownloadRes* res = resources[r];
    if (res->IsDone() || res->IsChecking()) continue;
    _dword first = 0, last = 0;
    // A span is served by range sources once the chunk table exists (Start);
    // before, a package offset waits for it.
    const _bool inPackage = !res->mWeb && (mResChunks == _null ? res->mOffset >= 0 : Span(res, first, last));
    const _bool spanned = inPackage && mResChunks != _null;
    if (spanned && !choice.mNameSource && _qword(res->mOffset) + _qword(res->mLength) > choice.mServedEnd) {
      GiveUpBeyond(res, choice.mServedEnd);
      continue;
    }
    // Which source could serve it: none waits a grace for one to be added.
    const _bool servable = res->mWeb ? choice.mUrlSource
                                     : choice.mNameSource || (inPackage && choice.mRangeSource);
    if (!servable) {
      if (WaitForSource(res, now)) continue;
      GiveUpUnservable(res, choice);
      continue;
    }
    res->mWaitsForSource = _false;
    if (downloader == _null || res->mWeb == hasBase) continue;
    const _bool ranged = downloader->ServesRanges() && spanned;
    if (!ranged) {
      // Ranges need a package offset; a source that serves none is asked
      // for the resource whole.
      if (res->mRequested || (!res->mWeb && downloader->ServesRanges())) continue;
      if (res->mWholeRequests != 0 && !IsDue(res->mRetryAt, now)) continue;
      res->mRequested = _true;
      res->mProblem = _null;
      ++res->mWholeRequests;
      // Bytes kept from a cut answer: only the rest, from a source that
      // can send it.
      const _dword resume =
          downloader->ResumesResources() && res->mKeptWhole == res->mFinished ? res->mKeptWhole : 0;
      downloader->RequestRest(res, res->mWeb ? res->mUrl : res->mName, task->GetName(), resume);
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

_bool ResourceDownloader::WaitForSource(DownloadRes* res, _dword now) {
  if (!res->mWaitsForSource) {
    res->mWaitsForSource = _true;
    res->mWaitSince = now;
  }
  // A downloader added meanwhile starts the grace again: the sources are
  // still being set up.
  const _dword since = _long(mSourceAddedAt - res->mWaitSince) > 0 ? mSourceAddedAt : res->mWaitSince;
  return !IsDue(since + kSourceGraceMs, now);
}

void ResourceDownloader::GiveUpUnservable(DownloadRes* res, const Choice& choice) {
  if (res->mWeb) {
    res->GiveUp(u"no downloader fetches urls");
  } else if (choice.mRangeSource) {
    const ManifestEntry* entry = Manifest() != _null ? Manifest()->Find(res->mName) : _null;
    res->GiveUp(entry == _null          ? u"not in the manifest"
                : entry->mOffset < 0    ? u"not inside the package"
                                        : u"beyond the package's end");
  } else {
    res->GiveUp(u"no source of the package");
  }
  Finished(res);
}

void ResourceDownloader::GiveUpBeyond(DownloadRes* res, _qword served) {
  res->GiveUp(StringFormatter::Format(u"the source's package ends at byte %u", _dword(served)).Str());
  Finished(res);
}

void ResourceDownloader::SourceSizeKnown(Downloader* downloader, _long size) {
  if (downloader->GetSourceSize() == size) return;
  downloader->SetSourceSize(size);
  Choice choice;
  FindSources(choice);
  if (choice.mNameSource || choice.mServedEnd >= mTotalSize || mResChunks == _null) return;
  // Every range source is shorter than the manifest's package: what lies
  // beyond fails now rather than after its tries.
  Array<DownloadRes*> beyond;
  for (_dword k = _dword(choice.mServedEnd / _CHUNK_SIZE); k < mResChunkCount; ++k) {
    const ChunkRecord* chunk = mResChunks[k];
    for (_dword i = 0; chunk != _null && i < chunk->mReses.Count(); ++i) {
      DownloadRes* res = chunk->mReses[i].mRes;
      if (_qword(res->mOffset) + _qword(res->mLength) > choice.mServedEnd && beyond.IndexOf(res) < 0) beyond.Add(res);
    }
  }
  for (_dword i = 0; i < beyond.Count(); ++i) GiveUpBeyond(beyond[i], choice.mServedEnd);
  // The chunk the source ends in can never be whole: its resources below
  // the end are checked by their own MD5, and it starts over unchecked.
  const _dword checked = _dword(choice.mServedEnd / _CHUNK_SIZE);
  for (_dword k = checked; mChecksChunks && k < mCheckedChunks && k < mResChunkCount; ++k) {
    if (mResChunks[k] == _null) continue;
    ResetChunk(k, _null);
    mResChunks[k]->mFailures = 0;
  }
  if (checked < mCheckedChunks) mCheckedChunks = checked;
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
  const _bool extends = fresh && end == bounds.mEnd;
  for (_dword next = k + 1; extends && next < mResChunkCount && next - k < limit; ++next) {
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

void ResourceDownloader::RangeEnded(Downloader* downloader, const DownloadRequest& request, _bool complete,
                                    _bool stopping) {
  if (mResChunks == _null || request.mEnd <= request.mStart) return;
  if (request.mSourceSize >= 0) SourceSizeKnown(downloader, request.mSourceSize);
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
  // i moves on only past a task that stays, because RemoveAt shifts the next one into its place.
  // The time limit is tested between tasks, under the lock ChooseWork holds; tasks not reached
  // wait for a later pass.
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
