#pragma once

#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

// The engine's file handle. Owns one operating-system handle (null while
// closed); closing is idempotent and the destructor closes.
class File {
 public:
  File() = default;
  ~File() { Close(); }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& other) noexcept : mHandle(other.mHandle) { other.mHandle = _null; }
  File& operator=(File&& other) noexcept;

  // Closes any open handle; creates the parent directories of path, clears
  // the read-only attribute of an existing file and opens it for reading
  // and writing with its content discarded, shared for reading.
  _bool Create(StringPtr path);

  // Writes n bytes. With `written` the count is stored and any successful
  // call succeeds; without it only a complete write succeeds. n = 0
  // succeeds at once; a closed file fails.
  _bool Write(const void* buffer, _dword n, _dword* written = _null);

  void Close();
  _bool IsOpen() const { return mHandle != _null; }

 private:
  // Writes n > 0 bytes through the open handle; `done` receives the count.
  _bool WriteHandle(const void* buffer, _dword n, _dword& done);

  _handle mHandle = _null;
};

}  // namespace Orvex
