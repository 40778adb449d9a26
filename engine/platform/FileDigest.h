#pragma once

#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"
#include "engine/platform/Md5.h"

namespace Orvex {

// The streaming digest of a file's contents, read 64 KiB at a time with the
// file's size (low 32 bits) as the total, so large packs are hashed without
// being loaded. A file that cannot be opened or read gives the zero digest.
Digest FileDigest(StringPtr path);

// The chunk loop behind FileDigest, shared by the platform readers: `read`
// fills up to `capacity` bytes and sets `got` (0 at the end of the file);
// false means a read error.
constexpr _dword kFileDigestChunk = 65536;
using DigestChunkReader = _bool (*)(void* context, _byte* buffer, _dword capacity, _dword& got);
Digest DigestChunks(_dword total, DigestChunkReader read, void* context);

}  // namespace Orvex
