#pragma once

#include "engine/common/Array.h"
#include "engine/common/String.h"
#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"
#include "engine/storage/IDataStream.h"

namespace Orvex {

class IDownloadTask;

// Called once a loading task has all its resources (or gave some up).
using DownloadTaskCallback = void (*)(IDownloadTask* task, void* data);

// Task priorities: 0 (the full download) to 3.
constexpr _dword kPriorityLow = 0;
constexpr _dword kPriorityHigh = 3;

// A set of resources some part of the game wants, with its progress; a
// loading task loads them as streams once all are here and then calls its
// completion callback.
class IDownloadTask {
 public:
  virtual _float GetProgress() = 0;
  virtual _dword GetTotalLength() const = 0;
  virtual _dword GetFinishedLength() const = 0;
  virtual _dword GetResourceCount() const = 0;
  virtual _dword GetFinishedCount() const = 0;
  virtual String GetResourceUrl(_dword index) const = 0;
  virtual _long GetResourceLength(_dword index) const = 0;
  virtual _dword GetResourceFinished(_dword index) const = 0;
  virtual void GetAllUrls(Array<String>& urls) const = 0;
  virtual void GetFinishedUrls(Array<String>& urls) const = 0;
  virtual void GetUnfinishedUrls(Array<String>& urls) const = 0;
  virtual void* GetUserValue() const = 0;
  virtual void AddStream(IDataStream* stream) = 0;
  // Null when out of range or while the task still loads.
  virtual IDataStream* GetStream(_dword index) const = 0;
  virtual _dword GetPriority() const = 0;
  virtual void SetPriority(_dword priority) = 0;
  virtual const String& GetName() const = 0;
  virtual void SetName(StringPtr name) = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  virtual _bool IsPaused() const = 0;
  virtual void AddResource(StringPtr url, StringPtr name) = 0;
  virtual _dword AddResourcesOfGroup(StringPtr group) = 0;
  virtual _dword AddAllResources() = 0;
  virtual _dword AddNeededResources() = 0;
  virtual _dword NotifyResources() = 0;
  // Resources given up (bad checksum too often, source failing).
  virtual _dword GetFailedCount() const = 0;

 protected:
  virtual ~IDownloadTask() = default;
};

}  // namespace Orvex
