#pragma once

#include "engine/common/Print.h"
#include "engine/common/Types.h"

namespace Orvex {

class IScriptManager;
class IResourceManager;
class ResourceDownloader;

// Closes the log files; installed together with the file sinks.
using LogShutdown = void (*)();

// The engine's one global object: the log sinks, the random seed and the
// slots through which the engine's singletons find each other. One static,
// zero-initialised instance is reached through `gKernel`; it does no work of
// its own. Singletons write themselves into their slot when they are created
// and clear it when they are destroyed.
class Kernel {
 public:
  // State of the pseudo-random generator (Random, RandomRange).
  _dword GetRandomSeed() const { return mRandomSeed; }
  void SetRandomSeed(_dword seed) { mRandomSeed = seed; }

  // When non-zero, resource loads on the main thread are logged.
  _byte GetMainThreadLoadReport() const { return mMainThreadLoadReport; }
  void SetMainThreadLoadReport(_byte report) { mMainThreadLoadReport = report; }

  LogSink GetTraceSink() const { return mTraceSink; }
  void SetTraceSink(LogSink sink) { mTraceSink = sink; }
  void* GetTraceSinkData() const { return mTraceSinkData; }
  void SetTraceSinkData(void* data) { mTraceSinkData = data; }

  LogSink GetErrorSink() const { return mErrorSink; }
  void SetErrorSink(LogSink sink) { mErrorSink = sink; }
  void* GetErrorSinkData() const { return mErrorSinkData; }
  void SetErrorSinkData(void* data) { mErrorSinkData = data; }

  LogShutdown GetLogShutdown() const { return mLogShutdown; }
  void SetLogShutdown(LogShutdown shutdown) { mLogShutdown = shutdown; }

  // The window record that receives engine messages (the main window, or an
  // engine window created without a parent).
  void* GetEngineWindow() const { return mEngineWindow; }
  void SetEngineWindow(void* window) { mEngineWindow = window; }

  IResourceManager* GetResourceManager() const { return mResourceManager; }
  void SetResourceManager(IResourceManager* manager) { mResourceManager = manager; }

  // The manifest object that dispatches resource downloads.
  void* GetResourceIndex() const { return mResourceIndex; }
  void SetResourceIndex(void* index) { mResourceIndex = index; }

  _long GetResourceCounter() const { return mResourceCounter; }
  void SetResourceCounter(_long counter) { mResourceCounter = counter; }

  ResourceDownloader* GetResourceDownloader() const { return mResourceDownloader; }
  void SetResourceDownloader(ResourceDownloader* downloader) { mResourceDownloader = downloader; }

  IScriptManager* GetScriptManager() const { return mScriptManager; }
  void SetScriptManager(IScriptManager* manager) { mScriptManager = manager; }

 private:
  _dword mRandomSeed = 0;
  _byte mMainThreadLoadReport = 0;
  LogSink mTraceSink = _null;
  void* mTraceSinkData = _null;
  LogSink mErrorSink = _null;
  void* mErrorSinkData = _null;
  LogShutdown mLogShutdown = _null;
  void* mEngineWindow = _null;
  IResourceManager* mResourceManager = _null;
  void* mResourceIndex = _null;
  _long mResourceCounter = 0;
  ResourceDownloader* mResourceDownloader = _null;
  IScriptManager* mScriptManager = _null;
};

// The kernel every part of the engine reads.
extern Kernel* const gKernel;

}  // namespace Orvex
