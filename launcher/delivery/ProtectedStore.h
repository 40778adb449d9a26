#pragma once

// The browser's protected-mode file store: a launcher started from a page
// may run from a virtualised copy of the install directory. At start-up the
// game's files are moved out of it into the real install directory.

#include <atomic>
#include <functional>

#include "engine/common/String.h"
#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

class WorkerThread;

// The store's path: the profile directory, then
// "AppData\\Local\\Microsoft\\Windows\\Temporary Internet Files\\Virtualized",
// then the install directory without its drive colon.
String ProtectedStorePath(StringPtr profile, StringPtr installDirectory);

struct ProtectedStoreMove {
  String mProfile;
  String mInstallDirectory;
  String mStartupDirectory;
  String mAppName;
  String mFileName;
  String mProgramPath;
};

// Whether the launcher was started from the store of the install directory
// (and not from the install directory itself): only then is there anything
// to move.
_bool StartedFromProtectedStore(const ProtectedStoreMove& move);

// When the launcher was started from the store of the install directory
// (and not from the install directory itself): creates the install
// directory and copies into it, replacing, "install.inf", "tavrine.lod",
// "tavrine.oob", appName ".ooc" and ".ood" (missing ones skipped) and the
// running program as fileName ".exe". True when the program was copied,
// so that its shortcut can be made.
_bool MoveFromProtectedStore(const ProtectedStoreMove& move);

// The move on a worker thread of its own; the UI thread polls Done.
class ProtectedStoreTask {
 public:
  explicit ProtectedStoreTask(const ProtectedStoreMove& move);
  ~ProtectedStoreTask();
  ProtectedStoreTask(const ProtectedStoreTask&) = delete;
  ProtectedStoreTask& operator=(const ProtectedStoreTask&) = delete;

  // Called once the move has finished, on the thread that ran it, with
  // Done() already true; set before Start.
  void SetDoneSignal(std::function<void()> signal) { mDoneSignal = std::move(signal); }
  // Starts the worker; without one the move runs here and now.
  void Start();
  _bool Done() const { return mDone.load(); }
  // Whether the program was copied (valid once Done).
  _bool ProgramCopied() const { return mCopied.load(); }

 private:
  static _bool Run(WorkerThread* worker, void* user, _dword value);

  ProtectedStoreMove mMove;
  WorkerThread* mWorker = _null;
  std::atomic<_bool> mDone{_false};
  std::atomic<_bool> mCopied{_false};
  std::function<void()> mDoneSignal;
};

}  // namespace Orvex
