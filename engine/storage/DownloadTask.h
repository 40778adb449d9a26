#pragma once

#include "engine/storage/DownloadRes.h"
#include "engine/storage/IDownloadTask.h"
#include "engine/storage/ReferencedObject.h"
#include "engine/storage/ResourceLock.h"

namespace Orvex {

class ResourceDownloader;

// A download task of a resource downloader (see IDownloadTask). Its
// resources are shared with the downloader's other tasks; every operation
// holds the downloader's lock.
class DownloadTask : public IDownloadTask, public ReferencedObject {
 public:
  // mFlag bits.
  static constexpr _dword kBulk = 1;      // resources were added in bulk
  static constexpr _dword kPaused = 2;
  static constexpr _dword _LOADING = 4;
  static constexpr _dword kFinished = 8;
  // An unknown length counts as this many bytes in the progress.
  static constexpr _dword kUnknownLength = 262144;
  static constexpr _dword kProgressIntervalMs = 100;
  static constexpr _float kRunningMax = 0.9999f;

  DownloadTask(ResourceDownloader* owner, _dword priority, void* user);
  ~DownloadTask() override;

  _float GetProgress() override;
  _dword GetTotalLength() const override;
  _dword GetFinishedLength() const override;
  _dword GetResourceCount() const override;
  _dword GetFinishedCount() const override;
  String GetResourceUrl(_dword index) const override;
  _long GetResourceLength(_dword index) const override;
  _dword GetResourceFinished(_dword index) const override;
  void GetAllUrls(Array<String>& urls) const override;
  void GetFinishedUrls(Array<String>& urls) const override;
  void GetUnfinishedUrls(Array<String>& urls) const override;
  void* GetUserValue() const override { return mUser; }
  void AddStream(IDataStream* stream) override;
  IDataStream* GetStream(_dword index) const override;
  _dword GetPriority() const override { return mPriority; }
  void SetPriority(_dword priority) override;
  const String& GetName() const override { return mName; }
  void SetName(StringPtr name) override;
  void Pause() override;
  void Resume() override;
  _bool IsPaused() const override;
  void AddResource(StringPtr url, StringPtr name) override;
  _dword AddResourcesOfGroup(StringPtr group) override;
  _dword AddAllResources() override;
  _dword AddNeededResources() override;
  _dword NotifyResources() override;
  _dword GetFailedCount() const override;

  // Loading tasks.
  void SetCompletion(DownloadTaskCallback callback, void* data);
  _bool IsLoading() const;
  // Every resource arrived or was given up.
  _bool AllDone() const;
  // Loads every resource as a stream, ends loading, calls the callback.
  void Complete();

  const Array<DownloadRes*>& Resources() const { return mResources; }
  // Set by the resource downloader when it moves the task.
  void SetPriorityField(_dword priority) { mPriority = priority; }

 private:
  _bool Holds(StringPtr key) const;
  // Every resource of the manifest (all), or those of one group.
  _dword AddFromManifest(StringPtr group, _bool all);

  ResourceDownloader* mOwner;
  ResourceLock* mLock;
  String mName;
  void* mUser;
  _dword mPriority;
  _dword mFlag = 0;
  _dword mProgressTime = 0;
  _bool mProgressTimed = _false;
  _float mProgress = 0.0f;
  _dword mTotalLength = 0;
  _dword mFinishedLength = 0;
  _dword mFinishedCount = 0;
  DownloadTaskCallback mCallback = _null;
  void* mCallbackData = _null;
  Array<DownloadRes*> mResources;
  Array<IDataStream*> mStreams;
};

}  // namespace Orvex
