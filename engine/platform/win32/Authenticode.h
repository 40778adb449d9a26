#pragma once

#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

// Asks the system's trust verification (generic Authenticode policy, no
// user interface, no revocation checks) about a module file. True only for
// status 0: no signature, an untrusted chain or a bad digest all fail.
_bool VerifySignature(StringPtr path);

// The signer's simple display name (at most 1,024 units with the NUL) of a
// file's embedded signature, written to `name`; an empty name when the file
// has no readable signature. Failures are logged to the trace sink.
constexpr _dword kSignerNameCapacity = 1024;
void ReadSignerName(StringPtr path, _char (&name)[kSignerNameCapacity]);

}  // namespace Orvex
