#include "engine/platform/File.h"

namespace Orvex {

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    mHandle = other.mHandle;
    other.mHandle = _null;
  }
  return *this;
}

}  // namespace Orvex
