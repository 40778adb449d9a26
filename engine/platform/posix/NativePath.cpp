/*
 * Converts engine paths to UTF-8 with '/' separators, and native names back to engine text.
 */
#include "engine/platform/posix/NativePath.h"

#include "engine/common/Memory.h"
#include "engine/common/StringEncoding.h"
#include "engine/platform/posix/Utf8Text.h"

namespace Orvex {

NativePath::NativePath(StringPtr path) : mValid(!path.IsEmpty() && ToUtf8(path.Str(), mBytes, sizeof(mBytes))) {
  if (!mValid) {
    mBytes[0] = 0;
    return;
  }
  for (char* p = mBytes; *p != 0; ++p) {
    // Replacing single bytes cannot damage a longer character, as UTF-8 builds those from bytes
    // above 0x7F.
    if (*p == '\\') *p = '/';
  }
}

String FromNativeText(const char* text) {
  _dword length = 0;
  _char* wide = StringEncoding::Utf8ToWide(_null, 0, text, -1, &length);
  String result(wide, length);
  // Freed only after result has been built from it.
  HeapFree(wide);
  return result;
}

}  // namespace Orvex
