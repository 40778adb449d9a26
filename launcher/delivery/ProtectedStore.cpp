/*
 * Detects a program started from a redirected copy of its install directory under the user's
 * profile and copies the game's files back to the real one. ProtectedStoreTask runs this on a
 * worker thread, or on the caller's thread when no worker can be started, and publishes the result
 * through flags and an optional signal.
 */
#include "launcher/delivery/ProtectedStore.h"

#include "engine/common/Print.h"
#include "engine/platform/Directory.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/WorkerThread.h"
#include "launcher/delivery/LoaderSource.h"

namespace Orvex {

String ProtectedStorePath(StringPtr profile, StringPtr installDirectory) {
  String install(installDirectory);
  // "c:\\x" becomes "c\\x".
  if (install.Length() >= 2) install.Remove(1, 1);
  return String(profile) + u"\\AppData\\Local\\Microsoft\\Windows\\Temporary Internet Files\\Virtualized\\" + install;
}

_bool StartedFromProtectedStore(const ProtectedStoreMove& move) {
  // Both directories are compared as text, so a trailing separator on one of them is enough to
  // make the answer false.
  return move.mInstallDirectory != move.mStartupDirectory &&
         move.mStartupDirectory == ProtectedStorePath(move.mProfile, move.mInstallDirectory);
}

_bool MoveFromProtectedStore(const ProtectedStoreMove& move) {
  if (!StartedFromProtectedStore(move)) return _false;
  const String store = ProtectedStorePath(move.mProfile, move.mInstallDirectory);

  PrintTrace(u"[MC] Moving the game's files out of %ls", store.Str());
  MakeDirectory(move.mInstallDirectory);
  const String from = store + u"\\";
  const String into = move.mInstallDirectory + u"\\";
  const String game(move.mAppName);
  // Files absent from the store are skipped. These are copies, so the originals stay in the store.
  for (const String& name : {String(u"install.inf"), String(kLoaderFileName), String(u"tavrine.oob"),
                             game + u".ooc", game + u".ood"}) {
    if (FileExists(from + name)) CopyFileTo(from + name, into + name);
  }
  // The result is that of the program copy alone; the copies above do not affect it.
  return CopyFileTo(move.mProgramPath, into + move.mFileName + u".exe");
}

ProtectedStoreTask::ProtectedStoreTask(const ProtectedStoreMove& move) : mMove(move) {}

ProtectedStoreTask::~ProtectedStoreTask() {
  if (mWorker == _null) return;
  // Run holds a pointer to this task, so the worker is stopped before the task's members go.
  mWorker->Stop();
  delete mWorker;
}

void ProtectedStoreTask::Start() {
  mWorker = WorkerThread::StartTaskThread(Run, this);
  // In this case the copying is finished and the signal already given when Start returns.
  if (mWorker == _null) Run(_null, this, 0);
}

_bool ProtectedStoreTask::Run(WorkerThread*, void* user, _dword) {
  auto* task = static_cast<ProtectedStoreTask*>(user);
  task->mCopied.store(MoveFromProtectedStore(task->mMove));
  // Stored after mCopied, so that whoever sees mDone set finds the result in place; the signal
  // comes last for the same reason.
  task->mDone.store(_true);
  if (task->mDoneSignal) task->mDoneSignal();
  return _false;
}

}  // namespace Orvex
