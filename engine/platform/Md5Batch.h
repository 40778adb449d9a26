#pragma once

#include "engine/common/Types.h"
#include "engine/platform/Md5.h"

namespace Orvex {

// How a batch is hashed: side by side in vector lanes where the processor
// has them (AVX2: eight messages at once), or one message after the other.
enum class Md5BatchPath { kFastest, kScalar };

// True when kFastest uses the vector lanes on this processor.
_bool Md5BatchHasLanes();

// Md5Stream(data[i], lengths[i]) into out[i] for each of `count`
// independent messages, bit for bit the same, faster when there are
// several: the messages share the vector lanes while they all have whole
// blocks left.
void Md5StreamBatch(const void* const* data, const _dword* lengths, _dword count, Digest* out,
                    Md5BatchPath path = Md5BatchPath::kFastest);

}  // namespace Orvex
