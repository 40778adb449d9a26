#pragma once

#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"
#include "engine/platform/WebConnection.h"
#include "engine/storage/IDownloadTask.h"
#include "engine/storage/IDownloader.h"

namespace Orvex {

// Called for every resource a task registers: (url, task).
using ResourceCallback = void (*)(StringPtr url, IDownloadTask* task);
// EnumerateResources: (url, length, finished, user value, priority, user).
using DownloadEnumCallback = void (*)(StringPtr url, _long length, _dword finished, void* value, _dword priority,
                                      void* user);

// Fetches resources for download tasks, by priority, from several
// downloaders at once: whole resources by url, package resources in chunks
// of 65536 bytes, keeping track of which parts of each chunk arrived.
class IResourceDownloader {
 public:
  virtual void Destroy() = 0;
  virtual void SetVerbose(_bool verbose) = 0;
  virtual _bool IsVerbose() const = 0;
  virtual void SetResourceCallback(ResourceCallback callback) = 0;
  virtual IDownloader* CreateCopyDownloader(StringPtr path) = 0;
  virtual IDownloader* CreateWebDownloader(StringPtr url, WebConnection connection) = 0;
  // Removes and destroys it; clears the pointer.
  virtual void RemoveDownloader(IDownloader*& downloader) = 0;
  virtual void ClearDownloaders() = 0;
  virtual _dword GetDownloaderCount() const = 0;
  virtual IDownloader* GetDownloader(_dword index) const = 0;
  virtual IDownloadTask* CreateTask(_dword priority, void* user) = 0;
  virtual IDownloadTask* CreateLoadingTask(_dword priority, void* user, DownloadTaskCallback callback,
                                           void* data) = 0;
  // Drops the caller's reference; the task is destroyed at the last one.
  virtual void ReleaseTask(IDownloadTask*& task) = 0;
  virtual void DestroyAllTasks() = 0;
  virtual _bool AreDownloadersPaused() const = 0;
  virtual void PauseDownloaders() = 0;
  virtual void ResumeDownloaders() = 0;
  // The full download: a paused priority-0 task of every manifest resource.
  virtual void Start() = 0;
  virtual void Stop() = 0;
  // KiB per second over the last min(seconds, 10) seconds.
  virtual _float GetSpeed(_dword seconds) = 0;
  virtual void ResetByteCount() = 0;
  virtual _qword GetByteCount() const = 0;
  virtual void EnumerateResources(DownloadEnumCallback callback, void* user) = 0;

 protected:
  virtual ~IResourceDownloader() = default;
};

}  // namespace Orvex
