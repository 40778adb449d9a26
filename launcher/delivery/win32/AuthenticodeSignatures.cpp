/*
 * Forwards both signature questions unchanged to the platform's Authenticode helpers and keeps no
 * state between calls.
 */
#include "launcher/delivery/win32/AuthenticodeSignatures.h"

#include "engine/platform/win32/Authenticode.h"

namespace Orvex {

_bool AuthenticodeSignatures::Verifies(StringPtr path) { return VerifySignature(path); }

String AuthenticodeSignatures::Signer(StringPtr path) { return SignerName(path); }

}  // namespace Orvex
