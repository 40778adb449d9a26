#pragma once

// The hall program's download: one transfer into memory, written to its
// file in the data directory once the UI thread sees it complete.

#include "engine/common/NamedByteBuffer.h"
#include "engine/common/String.h"
#include "engine/common/StringPtr.h"
#include "engine/platform/ProgressCell.h"

namespace Orvex {

class WorkerThread;

class HallSlot {
 public:
  static HallSlot& Get();

  HallSlot() = default;
  ~HallSlot() { Stop(); }
  HallSlot(const HallSlot&) = delete;
  HallSlot& operator=(const HallSlot&) = delete;

  // Starts (or restarts) the download of url, to be written to fileName
  // (relative to the current directory). An existing file of that name is
  // deleted first, read-only or not. Nothing when the address is empty.
  void StartHallDownload(StringPtr url, StringPtr fileName);

  // True exactly once per started download, when it has completed and its
  // file has been written (or the write has failed: see Written). A refused
  // download (its server's certificate, or a step down to http) ends at
  // once with nothing written: false, Refused() and ErrorText() tell, and
  // the error log has the text once.
  _bool PollHall();

  // The address that ends a refusal's text ("... refused, contact <it>").
  void SetSupport(const String& support) { mSupport = support; }
  _bool Refused() const { return mRefused; }
  const String& ErrorText() const { return mErrorText; }

  // Whether the completed download's file was written whole.
  _bool Written() const { return mWritten; }
  _bool IsRunning() const { return mWorker != nullptr; }

  // Stops a running download and drops what it fetched; nothing is
  // written. The end of the program calls it while the rest still stands.
  void Cancel();

 private:
  void Stop();

  WorkerThread* mWorker = nullptr;
  ProgressCell mProgress;
  NamedByteBuffer mBuffer;
  String mTarget;
  _bool mWritten = _false;
  _bool mRefused = _false;
  String mSupport;
  String mErrorText;
};

}  // namespace Orvex
