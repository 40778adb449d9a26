#pragma once

#include "engine/common/String.h"
#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

// Asks the system's trust verification (generic Authenticode policy, no
// user interface, no revocation checks) about a module file. True only for
// status 0: no signature, an untrusted chain or a bad digest all fail.
_bool VerifySignature(StringPtr path);

// The signer's simple display name (at most 1,023 units) from a file's
// embedded signature; "" when the file has no readable signature. Each
// failing step logs its "[OV] ... fail %x" line to the trace sink.
String SignerName(StringPtr path);

}  // namespace Orvex
