/*
 * Copies resource bytes into a global memory block and puts a COM stream over it, so the stream
 * does not depend on the caller's buffer.
 */
#include "ui/controls/ResourceStream.h"

#include <cstring>

#include "engine/platform/ProgramResource.h"

namespace Orvex {

ComPtr<IStream> StreamOver(const NamedByteBuffer& bytes) {
  ComPtr<IStream> stream;
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes.Size());
  if (block == nullptr) return stream;
  void* target = ::GlobalLock(block);
  if (target != nullptr) std::memcpy(target, bytes.Data(), bytes.Size());
  ::GlobalUnlock(block);
  // TRUE makes the stream free the block on its last release, so it is freed here only when no
  // stream took it.
  if (target == nullptr || FAILED(::CreateStreamOnHGlobal(block, TRUE, stream.Put()))) ::GlobalFree(block);
  return stream;
}

ComPtr<IStream> ResourceStream(_handle module, StringPtr name) {
  NamedByteBuffer bytes;
  if (!LoadProgramResource(module, name, bytes)) return ComPtr<IStream>();
  return StreamOver(bytes);
}

}  // namespace Orvex
