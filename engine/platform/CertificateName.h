#pragma once

#include "engine/common/Types.h"

namespace Orvex {

// True when a DNS name of a server certificate names host (the host of the
// URL, an ASCII name): equal without regard to case, or a wildcard "*."
// covering exactly the host's first label, below a name of two labels or
// more ("*.example.com" covers "a.example.com", not "example.com" nor
// "a.b.example.com"; "*.com" covers nothing). A trailing dot of either is
// ignored. Never true for an empty host or name.
_bool HostMatchesDnsName(const _chara* host, const _chara* name);

}  // namespace Orvex
