/*
 * Loads a whole file into one heap block at construction, sets mRead only if every byte arrived,
 * and frees the block on destruction.
 */
#include <windows.h>

#include "engine/common/Memory.h"
#include "engine/platform/win32/WideText.h"
#include "engine/script/ScriptFileReader.h"

namespace Orvex {

ScriptFileReader::ScriptFileReader(StringPtr path) {
  HANDLE file = ::CreateFileW(Wide(path.Str()), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, _null,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, _null);
  if (file == INVALID_HANDLE_VALUE) return;
  LARGE_INTEGER size = {};
  if (::GetFileSizeEx(file, &size) && size.QuadPart <= LONGLONG(kMaxSize)) {
    mSize = _dword(size.QuadPart);
    mData = static_cast<_byte*>(HeapAllocate(mSize + 1));
    DWORD done = 0;
    // An empty file succeeds without a ReadFile call. A short read, as when the file shrinks after
    // being measured, does not set mRead.
    if (mData != _null && (mSize == 0 || (::ReadFile(file, mData, mSize, &done, _null) && done == mSize))) {
      mRead = _true;
    }
  }
  ::CloseHandle(file);
}

ScriptFileReader::~ScriptFileReader() { HeapFree(mData); }

}  // namespace Orvex
