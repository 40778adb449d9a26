/*
 * Finds a named "ORVEXRES" resource in a module, or in the running program when the module is
 * null, and attaches its bytes to a buffer. A failed step or a size of zero returns false, and the
 * buffer is named only after attaching succeeds.
 */
#include <windows.h>

#include "engine/common/NamedByteBuffer.h"
#include "engine/platform/ProgramResource.h"
#include "engine/platform/win32/WideText.h"

namespace Orvex {

_bool LoadProgramResource(_handle module, StringPtr name, NamedByteBuffer& buffer) {
  if (name.IsEmpty()) return _false;
  HMODULE owner = module != _null ? static_cast<HMODULE>(module) : ::GetModuleHandleW(nullptr);
  HRSRC found = ::FindResourceW(owner, Wide(name.Str()), L"ORVEXRES");
  if (found == nullptr) return _false;
  const DWORD size = ::SizeofResource(owner, found);
  HGLOBAL loaded = size != 0 ? ::LoadResource(owner, found) : nullptr;
  const void* data = loaded != nullptr ? ::LockResource(loaded) : nullptr;
  if (data == nullptr || !buffer.Attach(data, size, _true)) return _false;
  buffer.SetName(name);
  return _true;
}

}  // namespace Orvex
