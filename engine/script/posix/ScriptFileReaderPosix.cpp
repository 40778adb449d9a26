/*
 * Reads a whole regular file into a heap block during construction; the destructor frees it.
 * Callers check IsRead, which is true only when every byte arrived.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/common/Memory.h"
#include "engine/platform/posix/Utf8Text.h"
#include "engine/script/ScriptFileReader.h"

namespace Orvex {

ScriptFileReader::ScriptFileReader(StringPtr path) {
  _chara name[4096];
  if (!ToUtf8(path.Str(), name, sizeof(name))) return;
  const int file = ::open(name, O_RDONLY | O_CLOEXEC);
  if (file < 0) return;
  struct stat info = {};
  if (::fstat(file, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= off_t(kMaxSize)) {
    mSize = _dword(info.st_size);
    // The extra byte gives an empty file a block too, so it counts as read.
    mData = static_cast<_byte*>(HeapAllocate(mSize + 1));
    _dword done = 0;
    while (mData != _null && done < mSize) {
      // read may deliver less than requested, hence the loop.
      const ssize_t got = ::read(file, mData + done, mSize - done);
      if (got <= 0) break;
      done += _dword(got);
    }
    mRead = mData != _null && done == mSize;
  }
  ::close(file);
}

ScriptFileReader::~ScriptFileReader() { HeapFree(mData); }

}  // namespace Orvex
