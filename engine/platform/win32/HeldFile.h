#pragma once

// A file opened once for reading with writing, renaming and deleting denied
// to every other opener, for as long as this object lives. What is checked
// through it (signature, digest, bytes) is what a later load or start by its
// path gets: nobody can change or replace the file in between.

#include <windows.h>

#include "engine/common/String.h"
#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"
#include "engine/platform/Md5.h"
#include "engine/platform/win32/UniqueHandle.h"

namespace Orvex {

class NamedByteBuffer;

class HeldFile {
 public:
  // Opens path (a file, not a directory); a file held before is released
  // first. False when it cannot be opened so, for instance because another
  // process has it open for writing or deleting; the system's error is kept.
  _bool Open(StringPtr path);
  void Release();

  _bool IsHeld() const { return mHandle.IsValid(); }
  HANDLE Handle() const { return mHandle.Get(); }
  const String& Path() const { return mPath; }
  // The system's error of the last failed Open.
  _dword OpenError() const { return mOpenError; }

  // The streaming digest of the held bytes; the zero digest when they
  // cannot be read.
  Digest ContentDigest() const;
  // The held bytes, whole (files of 2 GiB or more fail), named after the
  // path.
  _bool ReadWhole(NamedByteBuffer& buffer) const;

 private:
  UniqueHandle mHandle;
  String mPath;
  _dword mOpenError = 0;
};

}  // namespace Orvex
