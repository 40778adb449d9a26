/*
 * Bundles downloads that a caller follows and completes as one. The owner registers the resources
 * and may share them between tasks; a task lists its references, sums up their progress and, in
 * Complete, turns the finished ones into streams before it calls back. State is guarded by the
 * owner's lock, and methods call one another while holding it, so the same thread must be able to
 * take it again. The owner must outlive its tasks, since the destructor still calls it.
 */
#include "engine/storage/DownloadTask.h"

#include "engine/common/NamedByteBuffer.h"
#include "engine/common/Path.h"
#include "engine/common/Split.h"
#include "engine/platform/Clock.h"
#include "engine/storage/DataStream.h"
#include "engine/storage/IResourceManager.h"
#include "engine/storage/ResourceDownloader.h"

namespace Orvex {
namespace {

// A package field names its groups separated by ':'.
_bool InGroup(StringPtr package, StringPtr group) {
  // Whole pieces are compared: the field "core:needed" matches the group "needed" but not "need".
  Array<String> groups;
  Split(package, groups, u":", u" \t");
  for (_dword i = 0; i < groups.Count(); ++i) {
    if (String::Compare(groups[i], group, _false) == 0) return _true;
  }
  return _false;
}

}  // namespace

DownloadTask::DownloadTask(ResourceDownloader* owner, _dword priority, void* user)
    : mOwner(owner), mLock(owner->Lock()), mUser(user), mPriority(priority) {}

DownloadTask::~DownloadTask() {
  LockScope hold(mLock);
  // Gives back the reference that Register handed out; other tasks may still hold the resource.
  for (_dword i = 0; i < mResources.Count(); ++i) mOwner->DropResource(mResources[i]);
  mResources.Clear();
  for (_dword i = 0; i < mStreams.Count(); ++i) {
    IDataStream* stream = mStreams[i];
    // Streams go back through the manager when there is one, otherwise they are released directly.
    if (mOwner->Manager() != _null) {
      mOwner->Manager()->Release(stream);
    } else {
      ReleaseStream(stream);
    }
  }
  mStreams.Clear();
  mOwner->ForgetTask(this);
}

_float DownloadTask::GetProgress() {
  LockScope hold(mLock);
  if ((mFlag & kFinished) != 0) return 1.0f;
  const _dword now = Clock::Tick();
  // A paused or loading task keeps its last value, and so does a call that comes too soon after
  // the last computation. The unsigned difference stays right when the tick wraps: from 0xFFFFFFF0
  // to 0x10 is 32.
  if ((mFlag & (kPaused | _LOADING)) != 0 || (mProgressTimed && now - mProgressTime < kProgressIntervalMs)) {
    return mProgress;
  }
  mProgressTime = now;
  mProgressTimed = _true;
  _dword finishedCount = 0;
  // Summed in 64 bits, because the lengths together may pass what a _dword holds and a wrapped sum
  // would spoil the ratio.
  _qword total = 0;
  _qword finished = 0;
  for (_dword i = 0; i < mResources.Count(); ++i) {
    const DownloadRes* res = mResources[i];
    if (res->IsFinished()) ++finishedCount;
    // An unknown length counts as kUnknownLength, so that such a resource still weighs in the
    // total.
    total += res->mLength < 0 ? kUnknownLength : _dword(res->mLength);
    finished += res->mFinished;
  }
  mFinishedCount = finishedCount;
  mTotalLength = _dword(total);
  mFinishedLength = _dword(finished);
  // A task without resources is finished at once. A resource that was given up never counts as
  // finished, so it keeps the task from reaching 1 here.
  if (finishedCount == mResources.Count()) {
    mFlag |= kFinished;
    mProgress = 1.0f;
    return mProgress;
  }
  // Lengths 100 and 300 with 100 and 50 bytes collected give 150 / 400 = 0.375. The ratio can
  // reach 1 while a last check still runs; the cap keeps that apart from a finished task.
  _float progress = total == 0 ? 0.0f : _float(_double(finished) / _double(total));
  if (progress > kRunningMax) progress = kRunningMax;
  mProgress = progress;
  return mProgress;
}

_dword DownloadTask::GetTotalLength() const {
  LockScope hold(mLock);
  return mTotalLength;
}

_dword DownloadTask::GetFinishedLength() const {
  LockScope hold(mLock);
  return mFinishedLength;
}

_dword DownloadTask::GetResourceCount() const {
  LockScope hold(mLock);
  return mResources.Count();
}

// The value of the last GetProgress that walked the resources, not a fresh count; GetFailedCount
// counts anew.
_dword DownloadTask::GetFinishedCount() const {
  LockScope hold(mLock);
  return mFinishedCount;
}

_dword DownloadTask::GetFailedCount() const {
  LockScope hold(mLock);
  _dword failed = 0;
  for (_dword i = 0; i < mResources.Count(); ++i) failed += mResources[i]->IsFailed() ? 1 : 0;
  return failed;
}

String DownloadTask::GetResourceUrl(_dword index) const {
  LockScope hold(mLock);
  return index < mResources.Count() ? mResources[index]->mUrl : String();
}

_long DownloadTask::GetResourceLength(_dword index) const {
  LockScope hold(mLock);
  return index < mResources.Count() ? mResources[index]->mLength : 0;
}

_dword DownloadTask::GetResourceFinished(_dword index) const {
  LockScope hold(mLock);
  return index < mResources.Count() ? mResources[index]->mFinished : 0;
}

void DownloadTask::GetAllUrls(Array<String>& urls) const {
  LockScope hold(mLock);
  for (_dword i = 0; i < mResources.Count(); ++i) urls.Add(mResources[i]->mUrl);
}

void DownloadTask::GetFinishedUrls(Array<String>& urls) const {
  LockScope hold(mLock);
  for (_dword i = 0; i < mResources.Count(); ++i) {
    if (mResources[i]->IsFinished()) urls.Add(mResources[i]->mUrl);
  }
}

void DownloadTask::GetUnfinishedUrls(Array<String>& urls) const {
  LockScope hold(mLock);
  for (_dword i = 0; i < mResources.Count(); ++i) {
    // This includes resources that were given up and those whose check is still running.
    if (!mResources[i]->IsFinished()) urls.Add(mResources[i]->mUrl);
  }
}

// The task takes the stream over: its destructor releases it.
void DownloadTask::AddStream(IDataStream* stream) {
  LockScope hold(mLock);
  if (stream != _null) mStreams.Add(stream);
}

// Nothing is handed out until Complete has cleared the loading flag. The stream stays the task's,
// so it must not be used after the task is gone.
IDataStream* DownloadTask::GetStream(_dword index) const {
  LockScope hold(mLock);
  if ((mFlag & _LOADING) != 0) return _null;
  return index < mStreams.Count() ? mStreams[index] : _null;
}

void DownloadTask::SetPriority(_dword priority) {
  LockScope hold(mLock);
  // The owner does the move, as it keeps the tasks in order; mPriority is not set here.
  mOwner->MoveTask(this, priority);
}

void DownloadTask::SetName(StringPtr name) {
  LockScope hold(mLock);
  if (String::Compare(mName, name, _false) != 0) mName = name.Str();
}

void DownloadTask::Pause() {
  LockScope hold(mLock);
  mFlag |= kPaused;
}

void DownloadTask::Resume() {
  LockScope hold(mLock);
  mFlag &= ~kPaused;
}

_bool DownloadTask::IsPaused() const {
  LockScope hold(mLock);
  return (mFlag & kPaused) != 0;
}

namespace {

// A name or url as tasks compare them.
String ResourceKey(StringPtr given) {
  // Paths are brought to one form so that different spellings of a file meet in the same key; an
  // http url keeps its text.
  return String(given).StartsWith(u"http://", _false) ? String(given) : LowerCanonicalPath(given);
}

}  // namespace

// The key must already have gone through ResourceKey, as the names compared with it do. The caller
// holds the lock.
_bool DownloadTask::Holds(StringPtr key) const {
  // Resources are compared by name: their url may be another text.
  for (_dword i = 0; i < mResources.Count(); ++i) {
    if (String::Compare(ResourceKey(mResources[i]->mName), key, _false) == 0) return _true;
  }
  return _false;
}

void DownloadTask::AddResource(StringPtr url, StringPtr name) {
  LockScope hold(mLock);
  const String key = ResourceKey(String(name).IsEmpty() ? String(url) : String(name));
  // Bulk adding skips the search for duplicates, which walks the whole list for each new resource:
  // 10000 entries would cost about 50 million comparisons.
  if ((mFlag & kBulk) == 0 && Holds(key)) return;
  DownloadRes* res = mOwner->Register(this, name, url);
  if (res == _null) return;
  if (res->mLength >= 0) mTotalLength += _dword(res->mLength);
  mResources.Add(res);
  // A new resource reopens a finished task. Clearing mProgressTimed makes the next GetProgress
  // compute at once instead of returning this 0 for an interval.
  mFlag &= ~kFinished;
  mProgress = 0.0f;
  mProgressTimed = _false;
}

_dword DownloadTask::AddResourcesOfGroup(StringPtr group) { return AddFromManifest(group, _false); }

_dword DownloadTask::AddAllResources() { return AddFromManifest(u"", _true); }

_dword DownloadTask::AddFromManifest(StringPtr group, _bool all) {
  LockScope hold(mLock);
  const ManifestContents* manifest = mOwner->Manifest();
  if (manifest == _null) return 0;
  // Set before the loop, since AddResource reads it; it stays set afterwards.
  mFlag |= kBulk;
  _dword added = 0;
  for (auto* e = manifest->GetEntries().Head(); e != _null; e = e->Next()) {
    if (!all && !InGroup(e->mValue.mPackage, group)) continue;
    // The url is left empty, so the owner gets the name alone. The count returned is of matching
    // entries, whether or not Register gave a resource.
    AddResource(u"", e->mValue.mName);
    ++added;
  }
  return added;
}

_dword DownloadTask::AddNeededResources() { return AddResourcesOfGroup(u"needed"); }

_dword DownloadTask::NotifyResources() {
  LockScope hold(mLock);
  for (_dword i = 0; i < mResources.Count(); ++i) mOwner->NotifyResource(mResources[i]->mUrl, this);
  return mResources.Count();
}

void DownloadTask::SetCompletion(DownloadTaskCallback callback, void* data) {
  LockScope hold(mLock);
  mCallback = callback;
  mCallbackData = data;
  // From here until Complete, GetStream gives null and GetProgress stands still, unless the task
  // had already finished.
  mFlag |= _LOADING;
}

_bool DownloadTask::IsLoading() const {
  LockScope hold(mLock);
  return (mFlag & _LOADING) != 0;
}

_bool DownloadTask::AllDone() const {
  LockScope hold(mLock);
  for (_dword i = 0; i < mResources.Count(); ++i) {
    // Given-up resources count as done, so a failure does not hold up completion; an empty task is
    // done too.
    if (!mResources[i]->IsDone()) return _false;
  }
  return _true;
}

void DownloadTask::Complete() {
  LockScope hold(mLock);
  IResourceManager* manager = mOwner->Manager();
  for (_dword i = 0; i < mResources.Count() && manager != _null; ++i) {
    // Resources that failed or cannot be loaded get no stream, so stream indexes need not match
    // resource indexes: if the second of three was given up, GetStream(1) is the third's, provided
    // no stream was added before.
    if (!mResources[i]->IsFinished()) continue;
    NamedByteBuffer bytes;
    if (!manager->LoadResource(mResources[i]->mName, bytes, _true)) continue;
    IDataStream* stream = manager->CreateMemStream(mResources[i]->mName, bytes, kZeroDigest);
    if (stream != _null) mStreams.Add(stream);
  }
  // Cleared before the callback so that it can already fetch the streams. The callback runs with
  // the lock held, so a long one keeps other users of the lock waiting.
  mFlag &= ~_LOADING;
  if (mCallback != _null) mCallback(this, mCallbackData);
}

}  // namespace Orvex
