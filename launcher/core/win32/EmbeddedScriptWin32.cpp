/*
 * Finds a named resource of type ORVEXRES in the running executable and points the caller straight
 * into the mapped image, so nothing is copied or has to be freed.
 */
#include <windows.h>

#include "engine/platform/win32/WideText.h"
#include "launcher/core/EmbeddedScript.h"

namespace Orvex {

_bool FindEmbeddedScript(StringPtr name, const _byte** data, _dword* size) {
  HRSRC resource = ::FindResourceW(_null, Wide(name.Str()), L"ORVEXRES");
  if (resource == _null) return _false;
  HGLOBAL loaded = ::LoadResource(_null, resource);
  const void* bytes = loaded != _null ? ::LockResource(loaded) : _null;
  // On failure neither output has been written.
  if (bytes == _null) return _false;
  *data = static_cast<const _byte*>(bytes);
  *size = ::SizeofResource(_null, resource);
  return _true;
}

}  // namespace Orvex
