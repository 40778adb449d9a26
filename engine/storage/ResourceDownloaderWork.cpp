/*
 * Gives an idle downloader its next piece of work and finishes waiting tasks whose resources are
 * done. The callbacks turn the owner pointer back into a ResourceDownloader; the idle one enters
 * ChooseWork, which walks the task lists from index 3 down to 0 under mLock. ChooseInTask either
 * acts on a resource at once or notes fallback chunks in a Choice, which ChooseWork uses when the
 * walk settled nothing. RequestChunk turns a chunk index into a byte range, or fails the chunk's
 * resources once the chunk has reached its request limit.
 */
#include "engine/platform/Clock.h"
#include "engine/storage/ResourceDownloader.h"

namespace Orvex {

// Fallback chunk indices gathered over one walk, -1 while there is none. The first find stays, so
// tasks in higher lists win over those in lower ones.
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

void ResourceDownloader::OnEnd(IDownloader*, const DownloadRequest& request, _bool complete, void* owner) {
  static_cast<ResourceDownloader*>(owner)->RequestEnded(request, complete);
}

void ResourceDownloader::ChooseWork(Downloader* downloader) {
  LockScope hold(&mLock);
  Choice choice;
  _bool done = _false;
  // p is signed so that the step below 0 ends the loop.
  for (_long p = 3; p >= 0 && !done; --p) {
    for (_dword i = 0; i < mTasks[p].Count() && !done; ++i) {
      DownloadTask* task = mTasks[p][i];
      if (!task->IsPaused()) done = ChooseInTask(task, downloader, choice);
    }
  }
  if (!done) {
    // Both indices come from the ranged branch of ChooseInTask, so mResChunks exists whenever k is
    // not negative.
    const _long k = choice.mSecond >= 0 ? choice.mSecond : choice.mThird;
    if (k >= 0) RequestChunk(downloader, _dword(k));
  }
  CompleteWaitingTasks();
}

// Returns true when the walk should end. Take a resource over chunks 4 to 6, with 4 complete, 5
// already asked and 6 never asked: an ordinary task notes 5 as mThird and 6 as mSecond and returns
// false, while an urgent one notes 5 as mSecond, then requests 6 and returns true.
_bool ResourceDownloader::ChooseInTask(DownloadTask* task, Downloader* downloader, Choice& choice) {
  const _bool urgent = task->GetPriority() >= 2;
  const _bool hasBase = !downloader->GetName().IsEmpty();
  const Array<DownloadRes*>& resources = task->Resources();
  for (_dword r = 0; r < resources.Count(); ++r) {
    DownloadRes* res = resources[r];
    // A downloader with a name takes only resources without mWeb, and a nameless one only those
    // with it, so equal flags mean the wrong source.
    if (res->IsDone() || res->IsChecking() || res->mWeb == hasBase) continue;
    _dword first = 0, last = 0;
    const _bool ranged = downloader->ServesRanges() && mResChunks != _null && Span(res, first, last);
    if (!ranged) {
      // Ranges need a package offset; a source that serves none is asked
      // for the resource whole.
      if (res->mRequested || (!res->mWeb && downloader->ServesRanges())) continue;
      // While this is set, later passes do not ask for the whole resource again.
      res->mRequested = _true;
      ++res->mWholeRequests;
      downloader->RequestResource(res, res->mWeb ? res->mUrl : res->mName, task->GetName());
      return _true;
    }
    for (_dword k = first; k <= last; ++k) {
      if (mResChunks[k] == _null) AddToChunks(res);
      const ChunkRecord* chunk = mResChunks[k];
      if (chunk == _null || chunk->IsComplete()) continue;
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

void ResourceDownloader::RequestChunk(Downloader* downloader, _dword k) {
  ChunkRecord* chunk = mResChunks[k];
  const ChunkSpan bounds = ChunkBounds(k);
  // A chunk of no bytes is no request.
  if (chunk == _null || bounds.mEnd <= bounds.mStart) return;
  if (chunk->mFlag >= kMaxChunkRequests) {
    GiveUpChunk(k);
    return;
  }
  // Read before Request, so that it tells of the chunk's state before this call.
  const _bool fresh = chunk->mFlag == 0;
  chunk->Request(bounds.mStart, bounds.mEnd);
  // Only what is still missing: from the first missing byte to the last.
  const _dword start = chunk->mFrags.Count() != 0 ? chunk->mFrags[0].mOffset : bounds.mStart;
  _dword end = chunk->mFrags.Count() != 0 ? chunk->mFrags[chunk->mFrags.Count() - 1].mOffset : bounds.mEnd;
  // A source that reads larger spans cheaply takes the never-asked chunks
  // that follow a never-asked one in the same request.
  const _dword limit = downloader->ChunksPerRequest();
  for (_dword next = k + 1; fresh && end == bounds.mEnd && next < mResChunkCount && next - k < limit; ++next) {
    ChunkRecord* following = mResChunks[next];
    const ChunkSpan span = ChunkBounds(next);
    if (following == _null || following->mFlag != 0 || span.mEnd <= span.mStart) break;
    following->Request(span.mStart, span.mEnd);
    end = span.mEnd;
  }
  downloader->RequestRange(_null, start, end);
}

void ResourceDownloader::GiveUpChunk(_dword k) {
  Array<DownloadRes*> reses;
  // The resources are copied out first, so the loop that removes them no longer reads the chunk
  // record.
  for (_dword i = 0; i < mResChunks[k]->mReses.Count(); ++i) reses.Add(mResChunks[k]->mReses[i].mRes);
  for (_dword i = 0; i < reses.Count(); ++i) {
    reses[i]->GiveUp(u"source failing");
    RemoveFromChunks(reses[i]);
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
