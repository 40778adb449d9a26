#include "engine/platform/File.h"

#include "engine/common/Assert.h"

namespace Orvex {

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    mHandle = other.mHandle;
    other.mHandle = _null;
  }
  return *this;
}

_bool File::Write(const void* buffer, _dword n, _dword* written) {
  if (written != _null) *written = 0;
  if (n == 0) return _true;
  if (mHandle == _null) return _false;
  if (!OV_ASSERT(buffer != _null)) return _false;
  _dword done = 0;
  _bool ok = WriteHandle(buffer, n, done);
  if (written != _null) {
    *written = done;
    return ok;
  }
  return ok && done == n;
}

}  // namespace Orvex
